// The one family of owners for the handles the launcher opens: kernel
// objects, modules, registry keys, search handles, LocalAlloc'd memory and
// GDI objects, each closed exactly once by its own closer. Closing never
// changes the thread's last error, so a failing call's error survives the
// clean-up that follows it. No .cpp file writes a closer class of its own.
#pragma once
#include <windows.h>
#include <objbase.h>
#include <wincrypt.h>

namespace lk {

// Holds null when empty; INVALID_HANDLE_VALUE is taken as empty as well.
template <class Handle, class Closer>
class scoped_handle {
 public:
  scoped_handle() = default;
  explicit scoped_handle(Handle h) { reset(h); }
  scoped_handle(const scoped_handle&) = delete;
  scoped_handle& operator=(const scoped_handle&) = delete;
  // Moving hands the ownership over; the source is left empty.
  scoped_handle(scoped_handle&& other) noexcept : h_(other.release()) {}
  scoped_handle& operator=(scoped_handle&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  ~scoped_handle() { reset(); }

  Handle get() const { return h_; }
  bool valid() const { return h_ != Handle(); }
  // For APIs that return the handle through a pointer.
  Handle* receive() { reset(); return &h_; }
  // Gives up ownership without closing.
  Handle release() { Handle h = h_; h_ = Handle(); return h; }
  void reset(Handle h = Handle()) {
    if (valid()) {
      DWORD saved = GetLastError();
      Closer::close(h_);
      SetLastError(saved);
    }
    h_ = (reinterpret_cast<void*>(h) == INVALID_HANDLE_VALUE) ? Handle() : h;
  }

 private:
  Handle h_ = Handle();
};

struct kernel_handle_closer { static void close(HANDLE h) { CloseHandle(h); } };
struct find_handle_closer { static void close(HANDLE h) { FindClose(h); } };
struct registry_key_closer { static void close(HKEY k) { RegCloseKey(k); } };
struct module_closer { static void close(HMODULE m) { FreeLibrary(m); } };
struct local_memory_closer { static void close(void* p) { LocalFree(p); } };
struct co_task_memory_closer { static void close(void* p) { CoTaskMemFree(p); } };
struct file_view_closer { static void close(void* p) { UnmapViewOfFile(p); } };
struct gdi_object_closer { static void close(HGDIOBJ o) { DeleteObject(o); } };
struct memory_dc_closer { static void close(HDC dc) { DeleteDC(dc); } };
struct sid_closer { static void close(PSID sid) { FreeSid(sid); } };
struct crypt_provider_closer { static void close(HCRYPTPROV p) { CryptReleaseContext(p, 0); } };
struct crypt_hash_closer { static void close(HCRYPTHASH h) { CryptDestroyHash(h); } };

// Kernel objects closed with CloseHandle: files, processes, threads,
// tokens, mutexes, events, snapshots.
typedef scoped_handle<HANDLE, kernel_handle_closer> scoped_kernel_handle;
typedef scoped_kernel_handle scoped_file_handle;                         // CreateFile
typedef scoped_handle<HANDLE, find_handle_closer> scoped_find_handle;    // FindFirstFile
typedef scoped_handle<HKEY, registry_key_closer> scoped_registry_key;    // RegOpenKeyEx
typedef scoped_handle<HMODULE, module_closer> scoped_module;             // LoadLibrary
typedef scoped_handle<void*, file_view_closer> scoped_file_view;          // MapViewOfFile
typedef scoped_handle<PSID, sid_closer> scoped_allocated_sid;            // AllocateAndInitializeSid
typedef scoped_handle<HCRYPTPROV, crypt_provider_closer> scoped_crypt_provider;  // CryptAcquireContext
typedef scoped_handle<HCRYPTHASH, crypt_hash_closer> scoped_crypt_hash;          // CryptCreateHash
// Memory the system allocated for the caller with LocalAlloc
// (FormatMessage, SetEntriesInAcl, ConvertSidToStringSid).
template <class Pointer>
using scoped_local_memory = scoped_handle<Pointer, local_memory_closer>;
// Memory a shell or COM call allocated with CoTaskMemAlloc (item id lists).
template <class Pointer>
using scoped_co_task_memory = scoped_handle<Pointer, co_task_memory_closer>;
typedef scoped_handle<HFONT, gdi_object_closer> scoped_font;              // CreateFontIndirect
typedef scoped_handle<HBITMAP, gdi_object_closer> scoped_bitmap;          // CreateCompatibleBitmap
typedef scoped_handle<HBRUSH, gdi_object_closer> scoped_brush;            // CreateSolidBrush
typedef scoped_handle<HDC, memory_dc_closer> scoped_memory_dc;            // CreateCompatibleDC
typedef scoped_handle<HPALETTE, gdi_object_closer> scoped_palette;        // CreatePalette
struct metafile_closer { static void close(HMETAFILE m) { DeleteMetaFile(m); } };
typedef scoped_handle<HMETAFILE, metafile_closer> scoped_metafile;       // SetMetaFileBitsEx

// A window's device context from GetDC, given back with ReleaseDC.
class scoped_window_dc {
 public:
  explicit scoped_window_dc(HWND window) : window_(window), dc_(GetDC(window)) {}
  ~scoped_window_dc() {
    if (dc_) ReleaseDC(window_, dc_);
  }
  scoped_window_dc(const scoped_window_dc&) = delete;
  scoped_window_dc& operator=(const scoped_window_dc&) = delete;
  HDC get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// Selects an object into a device context and selects the previous one
// back when it goes, before the object itself may be deleted.
class scoped_selection {
 public:
  scoped_selection(HDC dc, HGDIOBJ object) : dc_(dc), previous_(dc && object ? SelectObject(dc, object) : nullptr) {}
  ~scoped_selection() {
    if (previous_ && previous_ != HGDI_ERROR) SelectObject(dc_, previous_);
  }
  scoped_selection(const scoped_selection&) = delete;
  scoped_selection& operator=(const scoped_selection&) = delete;

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

}  // namespace lk

// Owners of the kernel handles the file-system and registry helpers open:
// a file handle, a search handle and a registry key, each closed exactly once.
// Closing never changes the thread's last error, so a failing call's error
// survives the clean-up that follows it.
#pragma once
#include <windows.h>

namespace lk {

// Holds null when empty; INVALID_HANDLE_VALUE is taken as empty as well.
template <class Handle, class Closer>
class scoped_handle {
 public:
  scoped_handle() = default;
  explicit scoped_handle(Handle h) { reset(h); }
  scoped_handle(const scoped_handle&) = delete;
  scoped_handle& operator=(const scoped_handle&) = delete;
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

struct file_handle_closer { static void close(HANDLE h) { CloseHandle(h); } };
struct find_handle_closer { static void close(HANDLE h) { FindClose(h); } };
struct registry_key_closer { static void close(HKEY k) { RegCloseKey(k); } };
struct gdi_object_closer { static void close(HGDIOBJ o) { DeleteObject(o); } };

typedef scoped_handle<HANDLE, file_handle_closer> scoped_file_handle;    // CreateFile
typedef scoped_handle<HANDLE, find_handle_closer> scoped_find_handle;    // FindFirstFile
typedef scoped_handle<HKEY, registry_key_closer> scoped_registry_key;    // RegOpenKeyEx
typedef scoped_handle<HFONT, gdi_object_closer> scoped_font;             // CreateFontIndirect
typedef scoped_handle<HBRUSH, gdi_object_closer> scoped_brush;           // CreateSolidBrush

}  // namespace lk

// Kernel file wrappers with the ANSI fallback. The wide entry points are
// resolved at every call: cheap next to the file operation itself, and it
// keeps the wrappers free of state that a second thread could race on.
#include "foundation/kernel_wrappers.h"

#include <cstring>

#include "foundation/stringx.h"

namespace lk {
namespace {

bool wide_entries_hidden = false;

template <class Fn>
Fn wide_entry(const char* name) {
  if (wide_entries_hidden) return nullptr;
  HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  if (!kernel) return nullptr;
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(kernel, name)));
}

// The path in the thread's ANSI code page; kept alive by the caller.
struct ansi_path {
  explicit ansi_path(const wchar_t* path) : text(path) {}
  const char* get() { return text.ansi(); }
  stringx text;
};

// ANSI names of a search result into the wide record.
void widen_find_data(const WIN32_FIND_DATAA& a, WIN32_FIND_DATAW* w) {
  std::memset(w, 0, sizeof(*w));
  w->dwFileAttributes = a.dwFileAttributes;
  w->ftCreationTime = a.ftCreationTime;
  w->ftLastAccessTime = a.ftLastAccessTime;
  w->ftLastWriteTime = a.ftLastWriteTime;
  w->nFileSizeHigh = a.nFileSizeHigh;
  w->nFileSizeLow = a.nFileSizeLow;
  w->dwReserved0 = a.dwReserved0;
  w->dwReserved1 = a.dwReserved1;
  DWORD saved = GetLastError();
  MultiByteToWideChar(CP_THREAD_ACP, 0, a.cFileName, -1, w->cFileName, MAX_PATH);
  MultiByteToWideChar(CP_THREAD_ACP, 0, a.cAlternateFileName, -1, w->cAlternateFileName, 14);
  w->cFileName[MAX_PATH - 1] = 0;
  w->cAlternateFileName[13] = 0;
  SetLastError(saved);
}

}  // namespace

void hide_wide_kernel_entries_for_testing(bool hide) { wide_entries_hidden = hide; }

BOOL create_directory(const wchar_t* path, SECURITY_ATTRIBUTES* security) {
  typedef BOOL(WINAPI * fn)(LPCWSTR, LPSECURITY_ATTRIBUTES);
  if (fn wide = wide_entry<fn>("CreateDirectoryW")) return wide(path, security);
  ansi_path a(path);
  return CreateDirectoryA(a.get(), security);
}

HANDLE create_file(const wchar_t* path, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security,
                   DWORD disposition, DWORD flags_and_attributes, HANDLE template_file) {
  typedef HANDLE(WINAPI * fn)(LPCWSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE);
  if (fn wide = wide_entry<fn>("CreateFileW"))
    return wide(path, access, share, security, disposition, flags_and_attributes, template_file);
  ansi_path a(path);
  return CreateFileA(a.get(), access, share, security, disposition, flags_and_attributes, template_file);
}

BOOL delete_file(const wchar_t* path) {
  typedef BOOL(WINAPI * fn)(LPCWSTR);
  if (fn wide = wide_entry<fn>("DeleteFileW")) return wide(path);
  ansi_path a(path);
  return DeleteFileA(a.get());
}

HANDLE find_first_file(const wchar_t* path, WIN32_FIND_DATAW* data) {
  typedef HANDLE(WINAPI * fn)(LPCWSTR, LPWIN32_FIND_DATAW);
  if (fn wide = wide_entry<fn>("FindFirstFileW")) return wide(path, data);
  ansi_path a(path);
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA(a.get(), &found);
  if (h != INVALID_HANDLE_VALUE) widen_find_data(found, data);
  return h;
}

DWORD get_file_attributes(const wchar_t* path) {
  typedef DWORD(WINAPI * fn)(LPCWSTR);
  if (fn wide = wide_entry<fn>("GetFileAttributesW")) return wide(path);
  ansi_path a(path);
  return GetFileAttributesA(a.get());
}

}  // namespace lk

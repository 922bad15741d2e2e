// The system's folders. The fixed ones are asked once and kept for the
// process; the temporary folder and the desktop are asked at every call.
#include "foundation/system_folders.h"

#include <windows.h>
#include <shlobj.h>

#include "foundation/exceptions.h"
#include "foundation/scoped_handles.h"
#include "foundation/windows_version.h"

namespace lk {

namespace {

typedef UINT(WINAPI* folder_fn)(LPWSTR, UINT);

// Calls a GetXxxDirectoryW-style function with a buffer that grows to fit.
stringx ask_folder(folder_fn fn) {
  std::vector<wchar_t> buf(MAX_PATH + 1);
  for (;;) {
    UINT n = fn(buf.data(), UINT(buf.size()));
    if (n == 0) throw win32_exception();
    if (n < buf.size()) {
      stringx folder(buf.data(), n);
      return folder.add_backslash();
    }
    buf.resize(n + 1);
  }
}

struct fixed_folders {
  stringx windows, system, syswow64, sysnative;
  fixed_folders() {
    windows = ask_folder(GetWindowsDirectoryW);
    system = ask_folder(GetSystemDirectoryW);
    if (is_64bit_os()) syswow64 = windows + L"syswow64\\";
    if (is_wow64()) sysnative = windows + L"sysnative\\";
  }
};

UINT WINAPI temp_path(LPWSTR buffer, UINT size) { return GetTempPathW(size, buffer); }

const fixed_folders& folders() {
  static const fixed_folders instance;
  return instance;
}

}  // namespace

stringx windows_folder(bool shared) {
  if (!shared) return folders().windows;
  auto shared_fn = reinterpret_cast<folder_fn>(
      GetProcAddress(GetModuleHandleW(L"kernel32"), "GetSystemWindowsDirectoryW"));
  return ask_folder(shared_fn ? shared_fn : GetWindowsDirectoryW);
}

stringx system_folder() { return folders().system; }
stringx syswow64_folder() { return folders().syswow64; }
stringx sysnative_folder() { return folders().sysnative; }

stringx system_file(const wchar_t* name) {
  stringx path = system_folder();
  return path.append_path(name);
}

stringx user_temp_folder() {
  stringx folder = ask_folder(temp_path);
  if (os_platform_id() != VER_PLATFORM_WIN32_WINDOWS) return folder;
  // Windows 9x may name a temporary folder that does not exist or is on a
  // read-only medium; a file that can be made there proves it usable.
  stringx probe = folder + L"123.tmp";
  scoped_file_handle probe_file(
      CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!probe_file.valid()) return windows_folder() + L"temp\\";
  probe_file.reset();
  DeleteFileW(probe.c_str());
  return folder;
}

stringx desktop_folder() {
  scoped_co_task_memory<LPITEMIDLIST> pidl;
  if (FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, pidl.receive())) || !pidl.valid())
    return stringx(L"\\");
  wchar_t path[MAX_PATH] = L"";
  BOOL ok = SHGetPathFromIDListW(pidl.get(), path);
  pidl.reset();
  if (!ok) return stringx(L"\\");
  stringx folder(path);
  folder.add_backslash();
  return folder.normalize_path();
}

}  // namespace lk

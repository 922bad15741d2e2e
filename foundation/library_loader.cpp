// Library search hardening and the loader of the late-bound system
// libraries. Nothing here may load a library by its bare name from a folder
// the user controls.
#include "foundation/library_loader.h"

#include <cstring>

namespace lk {

namespace {

bool starts_with_nocase(const char* text, const char* prefix) {
  for (; *prefix; ++text, ++prefix) {
    char a = *text, b = *prefix;
    if (a >= 'A' && a <= 'Z') a = char(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = char(b - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

// Runs before the entry point so that no library loaded on the way there,
// or later, is looked up in the current folder.
struct restrict_at_start {
  restrict_at_start() { restrict_library_search(); }
};
restrict_at_start restrict_at_start_instance __attribute__((init_priority(101)));

}  // namespace

void restrict_library_search() {
  static bool done = false;
  if (done) return;
  done = true;
  HMODULE kernel = GetModuleHandleW(L"KERNEL32");
  if (!kernel) return;
  typedef BOOL(WINAPI * set_dll_directory_fn)(LPCWSTR);
  typedef BOOL(WINAPI * set_search_path_mode_fn)(DWORD);
  auto set_dll_directory = reinterpret_cast<set_dll_directory_fn>(GetProcAddress(kernel, "SetDllDirectoryW"));
  if (set_dll_directory) set_dll_directory(L"");
  auto set_search_path_mode = reinterpret_cast<set_search_path_mode_fn>(GetProcAddress(kernel, "SetSearchPathMode"));
  // BASE_SEARCH_PATH_ENABLE_SAFE_SEARCHMODE | BASE_SEARCH_PATH_PERMANENT
  if (set_search_path_mode) set_search_path_mode(0x8001);
}

HMODULE load_from_system_folder(const char* library_name) {
  if (!library_name || starts_with_nocase(library_name, "api-ms-win-core-")) return nullptr;
  char path[MAX_PATH];
  UINT n = GetSystemDirectoryA(path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return nullptr;
  if (path[n - 1] != '\\' && n + 1 < MAX_PATH) {
    path[n++] = '\\';
    path[n] = 0;
  }
  // The whole path is cut at 259 characters, as the loader's buffer is.
  size_t room = MAX_PATH - 1 - n;
  std::strncpy(path + n, library_name, room);
  path[MAX_PATH - 1] = 0;
  return LoadLibraryA(path);
}

namespace {

bool redirected_by_activation_context(const char* library_name) {
  ACTCTX_SECTION_KEYED_DATA data = {};
  data.cbSize = sizeof data;
  return FindActCtxSectionStringA(0, nullptr, ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION, library_name, &data) !=
         FALSE;
}

}  // namespace

HMODULE load_system_library(const char* library_name) {
  if (!library_name) return nullptr;
  if (starts_with_nocase(library_name, "api-ms-win-core-")) return LoadLibraryA(library_name);
  HMODULE module = LoadLibraryExA(library_name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (module || GetLastError() != ERROR_INVALID_PARAMETER) return module;
  // Windows before 8 without the loader update knows no search flags.
  if (redirected_by_activation_context(library_name)) return LoadLibraryA(library_name);
  return load_from_system_folder(library_name);
}

HMODULE late_bound_library::module() {
  if (!tried_) {
    tried_ = true;
    if (starts_with_nocase(name_, "api-ms-win-core-"))
      module_ = LoadLibraryA(name_);  // API sets are resolved by the loader, never by file
    else
      module_ = load_from_system_folder(name_);
  }
  return module_;
}

FARPROC late_bound_library::function(const char* export_name) {
  HMODULE m = module();
  if (!m) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  return GetProcAddress(m, export_name);
}

late_bound_library& version_library() {
  static late_bound_library lib("VERSION.dll");
  return lib;
}
late_bound_library& lz32_library() {
  static late_bound_library lib("LZ32.dll");
  return lib;
}
late_bound_library& msi_library() {
  static late_bound_library lib("msi.dll");
  return lib;
}
late_bound_library& psapi_library() {
  static late_bound_library lib("PSAPI.DLL");
  return lib;
}
late_bound_library& wininet_library() {
  static late_bound_library lib("WININET.dll");
  return lib;
}

}  // namespace lk

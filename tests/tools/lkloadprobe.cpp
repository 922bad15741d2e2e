// Reports where libraries come from, for the library-search tests. Built
// from the loader alone and importing nothing beyond the kernel and the C
// runtime, so that no system library loads VERSION.dll before it does.
// Prints one line per switch to standard output:
//   /late                 load VERSION.dll as the launcher does (late bound)
//   /default:NAME         LoadLibraryW(NAME), the default search
//   /unrestrict           SetDllDirectoryW(NULL): the default search again
// Each line is the loaded module's path, or "none".
#include <windows.h>

#include <cstdio>
#include <cwchar>

#include "foundation/library_loader.h"

namespace {

void report(HMODULE m) {
  wchar_t path[MAX_PATH] = L"none";
  if (m) GetModuleFileNameW(m, path, MAX_PATH);
  char utf8[MAX_PATH * 3];
  WideCharToMultiByte(CP_UTF8, 0, path, -1, utf8, sizeof utf8, nullptr, nullptr);
  std::printf("%s\n", utf8);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  for (int i = 1; i < argc; ++i) {
    const wchar_t* a = argv[i];
    if (!wcscmp(a, L"/late")) {
      // A working export proves it is the real library.
      bool works = lk::version_library().function("GetFileVersionInfoSizeW") != nullptr;
      report(works ? lk::version_library().module() : nullptr);
    } else if (!wcsncmp(a, L"/default:", 9)) {
      report(LoadLibraryW(a + 9));
    } else if (!wcscmp(a, L"/unrestrict")) {
      SetDllDirectoryW(nullptr);
    }
  }
  return 0;
}

// Reports where libraries come from, for the library-search tests. Built
// from the loader alone and importing nothing beyond the kernel and the C
// runtime, so that no system library loads VERSION.dll before it does.
// Writes one line per switch (UTF-8) to the file of /out:PATH (first):
//   /late                 load VERSION.dll as the launcher does (late bound)
//   /system:NAME          load NAME as a delay-loaded library is loaded
//   /actctx:MANIFEST      activate the activation context of a manifest file
//   /default:NAME         LoadLibraryW(NAME), the default search
//   /unrestrict           SetDllDirectoryW(NULL): the default search again
// Each line is the loaded module's path, or "none".
#include <windows.h>

#include <cstdio>
#include <cwchar>

#include "foundation/library_loader.h"

namespace {

FILE* out = nullptr;

void report(HMODULE m) {
  wchar_t path[MAX_PATH] = L"none";
  if (m) GetModuleFileNameW(m, path, MAX_PATH);
  char utf8[MAX_PATH * 3];
  WideCharToMultiByte(CP_UTF8, 0, path, -1, utf8, sizeof utf8, nullptr, nullptr);
  std::fprintf(out, "%s\n", utf8);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2 || wcsncmp(argv[1], L"/out:", 5) != 0) return 2;
  out = _wfopen(argv[1] + 5, L"wb");
  if (!out) return 3;
  for (int i = 2; i < argc; ++i) {
    const wchar_t* a = argv[i];
    if (!wcscmp(a, L"/late")) {
      // A working export proves it is the real library.
      bool works = lk::version_library().function("GetFileVersionInfoSizeW") != nullptr;
      report(works ? lk::version_library().module() : nullptr);
    } else if (!wcsncmp(a, L"/system:", 8)) {
      char name[MAX_PATH];
      WideCharToMultiByte(CP_ACP, 0, a + 8, -1, name, sizeof name, nullptr, nullptr);
      report(lk::load_system_library(name));
    } else if (!wcsncmp(a, L"/actctx:", 8)) {
      ACTCTXW context = {sizeof context};
      context.lpSource = a + 8;
      HANDLE h = CreateActCtxW(&context);
      ULONG_PTR cookie = 0;
      if (h == INVALID_HANDLE_VALUE || !ActivateActCtx(h, &cookie)) return 4;
    } else if (!wcsncmp(a, L"/default:", 9)) {
      report(LoadLibraryW(a + 9));
    } else if (!wcscmp(a, L"/unrestrict")) {
      SetDllDirectoryW(nullptr);
    }
  }
  std::fclose(out);
  return 0;
}

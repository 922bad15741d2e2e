// Probe for the clean-up tests: fills a clean-up list from its switches and
// lets it work itself off as the launcher does at its end.
//   /file:PATH     add a file        /folder:PATH   add a folder
//   /selfdelete    schedule the own file for deletion at restart
//   /keep          keep everything
#include <windows.h>

#include <cwchar>

#include "foundation/cleanup_list.h"

int wmain(int argc, wchar_t** argv) {
  lk::cleanup_list list;
  for (int i = 1; i < argc; ++i) {
    const wchar_t* a = argv[i];
    if (wcsncmp(a, L"/file:", 6) == 0) list.add_file(stringx(a + 6));
    else if (wcsncmp(a, L"/folder:", 8) == 0) list.add_folder(stringx(a + 8));
    else if (wcscmp(a, L"/selfdelete") == 0) list.self_delete = true;
    else if (wcscmp(a, L"/keep") == 0) list.keep_files = true;
    else return 2;
  }
  return 0;
}

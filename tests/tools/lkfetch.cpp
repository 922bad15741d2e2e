// Downloads one URL to a file the way the launcher copies a first-disk file
// from the web (lk::copy_file in 32 KB blocks through lk::file and
// lk::http_file), and prints the bytes, the milliseconds it took and the
// longest wait between two progress reports.
//   lkfetch.exe <url> <output file> [block bytes, 32768 by default]
#include <windows.h>

#include <cstdio>
#include <cwchar>

#include "foundation/file_copy.h"
#include "foundation/os_error.h"
#include "transfer/http_file.h"
#include "transfer/media_seams.h"

namespace {

struct progress_gaps {
  DWORD last = 0, longest = 0, reports = 0;
};

int on_copy(void* context, int code, const wchar_t*, std::uint32_t, std::uint32_t) {
  auto* gaps = static_cast<progress_gaps*>(context);
  DWORD now = GetTickCount();
  if (code == lk::copy_target_created) gaps->last = now;
  if (code == lk::copy_progress) {
    if (now - gaps->last > gaps->longest) gaps->longest = now - gaps->last;
    gaps->last = now;
    ++gaps->reports;
  }
  return lk::copy_continue;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: lkfetch <url> <output file>\n");
    return 2;
  }
  lk::http_file::set_dialogs_allowed(false);
  lk::install_media_seams();  // the copy reads URLs through lk::file, as in the launcher
  progress_gaps gaps;
  lk::set_copy_callback(&on_copy, &gaps);
  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  unsigned block = argc > 3 ? unsigned(_wtoi(argv[3])) : 0x8000;
  bool ok = lk::copy_file(argv[1], argv[2], block ? block : 0x8000, false);
  QueryPerformanceCounter(&end);
  if (!ok) {
    std::fprintf(stderr, "download failed: 0x%08lx\n", (unsigned long)lk::last_os_error);
    return 1;
  }
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  GetFileAttributesExW(argv[2], GetFileExInfoStandard, &data);
  double ms = double(end.QuadPart - start.QuadPart) * 1000.0 / double(frequency.QuadPart);
  std::printf("%lu bytes in %.0f ms, %lu progress reports, longest gap %lu ms\n", data.nFileSizeLow, ms,
              gaps.reports, gaps.longest);
  return 0;
}

// lkextract: extracts the payload of a packaged launcher with the product's
// extractor, for benchmarks and by-hand checks of packages.
//   lkextract LAUNCHER DESTINATION [/all]
// Prints the result code, the files extracted and the time taken; the exit
// code is the extractor's result.
#include <windows.h>

#include <cstdio>

#include "transfer/payload_extractor.h"

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: lkextract LAUNCHER DESTINATION [/all]\n");
    return 2;
  }
  const bool all = argc > 3 && lstrcmpiW(argv[3], L"/all") == 0;
  std::vector<stringx> files, folders;
  LARGE_INTEGER f, t0, t1;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&t0);
  int r = lk::extract_payload(argv[1], argv[2], all ? nullptr : &files, all ? nullptr : &folders, all);
  QueryPerformanceCounter(&t1);
  std::printf("result %d, %u files, %u folders, %.1f ms\n", r, unsigned(files.size()), unsigned(folders.size()),
              double(t1.QuadPart - t0.QuadPart) * 1000.0 / double(f.QuadPart));
  return r;
}

// lkdigest md5|sha256 FILE [BLOCK]: the launcher's file digest (the one the
// prerequisite checksums use; BLOCK bytes per read, 4096 as md5_text reads)
// printed with the milliseconds it took, for the digest benchmark.
#include <windows.h>

#include <cstdio>

#include "foundation/file_digest.h"

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  lk::digest_kind kind = lstrcmpiW(argv[1], L"sha256") == 0 ? lk::digest_kind::sha256 : lk::digest_kind::md5;
  unsigned block = argc > 3 ? unsigned(_wtoi(argv[3])) : 4096;
  LARGE_INTEGER f, a, b;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&a);
  stringx digest = lk::file_digest_text(argv[2], kind, block);
  QueryPerformanceCounter(&b);
  if (digest.empty()) return 1;
  std::printf("%s in %lld ms\n", lk::to_utf8(digest).c_str(), (b.QuadPart - a.QuadPart) * 1000 / f.QuadPart);
  return 0;
}

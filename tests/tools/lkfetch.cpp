// Downloads one URL to a file through lk::http_file, the way the launcher
// reads a URL source, and prints the bytes and the milliseconds it took.
//   lkfetch.exe <url> <output file> [buffer bytes]
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <vector>

#include "transfer/http_file.h"

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: lkfetch <url> <output file> [buffer bytes]\n");
    return 2;
  }
  DWORD chunk = argc > 3 ? DWORD(_wtoi(argv[3])) : 1024 * 1024;
  if (chunk == 0) chunk = 1024 * 1024;
  lk::http_file::set_dialogs_allowed(false);
  HANDLE out = CreateFileW(argv[2], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "cannot create the output file: %lu\n", GetLastError());
    return 1;
  }
  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  lk::http_file http(L"rido::file", 30000, 0, nullptr, nullptr, 0);
  if (!http.set_url(argv[1], nullptr, 0x80400100)) {
    std::fprintf(stderr, "bad URL: %lu\n", GetLastError());
    return 1;
  }
  std::vector<char> buffer(chunk);
  unsigned long long total = 0;
  for (;;) {
    DWORD got = 0;
    bool ok = http.read_with_retries(buffer.data(), chunk, got);
    DWORD error = GetLastError();
    DWORD written = 0;
    if (got && (!WriteFile(out, buffer.data(), got, &written, nullptr) || written != got)) {
      std::fprintf(stderr, "write failed: %lu\n", GetLastError());
      return 1;
    }
    total += got;
    if (!ok) {
      std::fprintf(stderr, "download failed after %llu bytes: 0x%08lx\n", total, error);
      return 1;
    }
    if (got < chunk) break;
  }
  CloseHandle(out);
  QueryPerformanceCounter(&end);
  double ms = double(end.QuadPart - start.QuadPart) * 1000.0 / double(frequency.QuadPart);
  std::printf("%llu bytes in %.0f ms\n", total, ms);
  return 0;
}

// The download benchmark's floor: the plainest asynchronous WinINet loop
// (one InternetOpenUrl, InternetReadFile in 64 KB pieces, no cache write),
// none of the launcher's code. Prints the bytes and the milliseconds.
//   wininet_loop.exe <url> <output file>
#include <windows.h>
#include <wininet.h>

#include <cstdio>
#include <vector>

namespace {

HANDLE done_event;
HINTERNET opened;
// Written by the callback before it signals done_event and read by finished() after the wait; the
// event keeps the two in order.
DWORD async_error;

void CALLBACK on_status(HINTERNET, DWORD_PTR, DWORD status, LPVOID info, DWORD) {
  if (status != INTERNET_STATUS_REQUEST_COMPLETE) return;
  auto* result = static_cast<INTERNET_ASYNC_RESULT*>(info);
  // The open completes with the new handle as its result, a read with just TRUE, so a value above
  // 1 marks a handle.
  if (!opened && result->dwResult > 1) opened = reinterpret_cast<HINTERNET>(result->dwResult);
  async_error = result->dwResult ? 0 : result->dwError;
  SetEvent(done_event);
}

// Finishes a call that may have gone asynchronous; false on failure.
bool finished(BOOL returned) {
  if (returned) return true;
  // The last error must still be that of the WinINet call, so nothing may come between that call
  // and this test.
  if (GetLastError() != ERROR_IO_PENDING) return false;
  WaitForSingleObject(done_event, INFINITE);
  return async_error == 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: wininet_loop <url> <output file>\n");
    return 2;
  }
  HANDLE out = CreateFileW(argv[2], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) return 1;
  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  done_event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  HINTERNET session = InternetOpenW(L"wininet_loop", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, INTERNET_FLAG_ASYNC);
  // Set before the open, or its completion could go unseen.
  InternetSetStatusCallbackW(session, on_status);
  DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_KEEP_CONNECTION;
  // The final 1 is the context value; WinINet makes no callbacks for a context of 0.
  HINTERNET url = InternetOpenUrlW(session, argv[1], nullptr, 0, flags, 1);
  if (url) opened = url;
  if (!finished(url != nullptr) || !opened) {
    std::fprintf(stderr, "open failed: %lu\n", GetLastError());
    return 1;
  }
  std::vector<char> buffer(64 * 1024);
  unsigned long long total = 0;
  for (;;) {
    DWORD got = 0;
    // Drops a signal left by a call that finished at once; otherwise the next pending read would
    // not wait for its own completion.
    ResetEvent(done_event);
    if (!finished(InternetReadFile(opened, buffer.data(), DWORD(buffer.size()), &got))) {
      std::fprintf(stderr, "read failed after %llu bytes\n", total);
      return 1;
    }
    // A successful read of 0 bytes marks the end of the data.
    if (got == 0) break;
    DWORD written = 0;
    WriteFile(out, buffer.data(), got, &written, nullptr);
    total += got;
  }
  CloseHandle(out);
  QueryPerformanceCounter(&end);
  // The span includes opening the session, connecting, and writing and closing the output file.
  double ms = double(end.QuadPart - start.QuadPart) * 1000.0 / double(frequency.QuadPart);
  std::printf("%llu bytes in %.0f ms\n", total, ms);
  return 0;
}

// Whole-file reads and writes, the built programs beside the tests, and a
// child that holds a file open: shared by the unit tests of every subsystem.
#pragma once
#include <windows.h>

#include <string>

#include "foundation/stringx.h"

namespace test_files {

inline bool write_bytes(const stringx& path, const std::string& bytes) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD put = 0;
  BOOL ok = WriteFile(h, bytes.data(), DWORD(bytes.size()), &put, nullptr);
  CloseHandle(h);
  return ok && put == bytes.size();
}

// The whole file, or `missing` when it cannot be opened.
inline std::string read_bytes(const stringx& path, const std::string& missing = "<missing>") {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return missing;
  std::string out;
  char buf[65536];
  DWORD got = 0;
  while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got) out.append(buf, got);
  CloseHandle(h);
  return out;
}

inline bool exists(const stringx& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// build/win/<rest>, seen from build/win/tests/unit_<subsystem>.exe.
inline stringx build_path(const wchar_t* rest) {
  wchar_t module[MAX_PATH] = {0};
  GetModuleFileNameW(nullptr, module, MAX_PATH);
  return stringx(module).path_directory(true) + L"..\\" + rest;
}

// Starts lkchild holding `path` open without sharing for `milliseconds` and
// returns its process handle once the hold has begun (nullptr when it never
// does). The child retries its open, so this poll cannot keep it out.
inline HANDLE hold_file(const stringx& path, int milliseconds) {
  stringx cmd = stringx::formatted(L"\"%s\" \"/hold:%s|%d\"", build_path(L"tools\\lkchild.exe").c_str(), path.c_str(),
                                   milliseconds);
  STARTUPINFOW si = {sizeof si};
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessW(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return nullptr;
  CloseHandle(pi.hThread);
  for (int i = 0; i < 1000; ++i) {  // a loaded machine starts the child slowly
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION) return pi.hProcess;
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    Sleep(10);
  }
  TerminateProcess(pi.hProcess, 1);
  CloseHandle(pi.hProcess);
  return nullptr;
}

}  // namespace test_files

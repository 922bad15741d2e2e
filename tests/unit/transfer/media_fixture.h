// Test helpers of the media tests: a scratch folder per test, whole-file
// reads and writes, and the paths of the built programs beside the tests.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/stringx.h"
#include "tests/unit/test_files.h"

namespace media_test {

using test_files::build_path;
inline stringx fixture(const wchar_t* name) { return stringx(LK_SOURCE_DIR L"\\tests\\fixtures\\media\\") + name; }

using test_files::exists;
using test_files::read_bytes;
using test_files::write_bytes;

inline void remove_tree(const stringx& dir) {
  WIN32_FIND_DATAW fd;
  HANDLE s = FindFirstFileW((dir + L"\\*").c_str(), &fd);
  if (s != INVALID_HANDLE_VALUE) {
    do {
      stringx name(fd.cFileName);
      if (name == L"." || name == L"..") continue;
      stringx p = dir + L"\\" + name;
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) remove_tree(p);
      else DeleteFileW(p.c_str());
    } while (FindNextFileW(s, &fd));
    FindClose(s);
  }
  RemoveDirectoryW(dir.c_str());
}

// A fresh folder under the temporary folder, removed when the test ends.
class scratch : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    dir_ = stringx(tmp) + stringx::formatted(L"lkmedia-%lu-%lu", GetCurrentProcessId(), ++counter());
    remove_tree(dir_);
    CreateDirectoryW(dir_.c_str(), nullptr);
  }
  void TearDown() override { remove_tree(dir_); }
  stringx path(const wchar_t* name) const { return dir_ + L"\\" + name; }
  static unsigned long& counter() {
    static unsigned long n = 0;
    return n;
  }
  stringx dir_;
};

// Runs a command line and returns its exit code (-1 when it cannot start).
inline long run(const stringx& command_line, DWORD timeout_ms = 60000) {
  STARTUPINFOW si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  stringx line(command_line);
  if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return -1;
  WaitForSingleObject(pi.hProcess, timeout_ms);
  DWORD code = DWORD(-1);
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return long(code);
}

}  // namespace media_test

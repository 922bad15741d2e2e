// Test helpers for the system-information tests: the helper programs built
// beside the tests, throwaway folders, the report of lkprobe.exe and the
// per-program Windows version of Wine (AppDefaults).
#pragma once
#include <windows.h>

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "foundation/process_launch.h"
#include "foundation/stringx.h"
#include "tests/unit/test_files.h"

namespace sysinfo_test {

// build/win/tools\ seen from build/win/tests\unit_foundation.exe.
inline stringx tools_dir() { return test_files::build_path(L"tools\\"); }

inline void remove_tree(const stringx& dir) {
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW((dir + L"\\*").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      stringx name(fd.cFileName);
      if (name == L"." || name == L"..") continue;
      stringx full = dir + L"\\" + name;
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        remove_tree(full);
      else
        DeleteFileW(full.c_str());
    } while (FindNextFileW(h, &fd));
    FindClose(h);
  }
  RemoveDirectoryW(dir.c_str());
}

// The temporary folder as it was at the first use (tests change TMP).
inline const stringx& temp_base() {
  static stringx base = [] {
    wchar_t path[MAX_PATH];
    GetTempPathW(MAX_PATH, path);
    return stringx(path);
  }();
  return base;
}

// A new folder under the user's temporary folder, removed with its content.
class temp_dir {
 public:
  temp_dir() {
    static unsigned counter = 0;
    path_ = stringx::formatted(L"%slksys%lu_%u", temp_base().c_str(), GetCurrentProcessId(), ++counter);
    CreateDirectoryW(path_.c_str(), nullptr);
  }
  ~temp_dir() { remove_tree(path_); }
  const stringx& path() const { return path_; }
  stringx file(const wchar_t* name) const { return path_ + L"\\" + name; }

 private:
  stringx path_;
};

inline bool file_exists(const stringx& path) { return test_files::exists(path); }

inline std::string read_text(const stringx& path) { return test_files::read_bytes(path, std::string()); }

typedef std::map<std::string, std::string> report;

inline report parse_report(const std::string& text) {
  report r;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    size_t eq = line.find('=');
    if (eq != std::string::npos) r[line.substr(0, eq)] = line.substr(eq + 1);
    start = end + 1;
  }
  return r;
}

// Runs an lkprobe.exe (the built one unless given) and returns its report.
inline report run_probe(const stringx& args, stringx probe = stringx()) {
  if (probe.empty()) probe = tools_dir() + L"lkprobe.exe";
  temp_dir dir;
  stringx out = dir.file(L"report.txt");
  int r = lk::launch_process(probe, L"\"/out:" + out + L"\" " + args, stringx(), lk::launch_wait, 30000,
                             SW_HIDE, 0, stringx());
  EXPECT_EQ(r, 0) << "probe did not run";
  return parse_report(read_text(out));
}

// Wine's per-program Windows version for one executable name, removed again.
class wine_version_for {
 public:
  wine_version_for(const wchar_t* exe_name, const wchar_t* version)
      : key_(stringx(L"Software\\Wine\\AppDefaults\\") + exe_name) {
    HKEY k;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, key_.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k, nullptr) ==
        ERROR_SUCCESS) {
      RegSetValueExW(k, L"Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(version),
                     DWORD((lk::wlen(version) + 1) * sizeof(wchar_t)));
      RegCloseKey(k);
    }
  }
  ~wine_version_for() { RegDeleteKeyW(HKEY_CURRENT_USER, key_.c_str()); }

 private:
  stringx key_;
};

}  // namespace sysinfo_test

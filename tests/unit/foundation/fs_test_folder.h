// Test helper: a fresh folder under the temporary path for one test, removed
// with everything in it when the test ends, plus small file helpers.
#pragma once
#include <windows.h>

#include <string>

#include "foundation/stringx.h"

class fs_test_folder {
 public:
  // The name joins the process id, a counter and the tick count, as in lk_fs_1234_1_567890. The id
  // separates test programs running side by side, the counter separates folders within one
  // program, and the tick count separates them from leftovers of an earlier process with the same
  // id.
  fs_test_folder() {
    wchar_t temp[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, temp);
    static unsigned counter = 0;
    path_ = stringx::formatted(L"%slk_fs_%lu_%u_%lu\\", temp, GetCurrentProcessId(), ++counter, GetTickCount());
    CreateDirectoryW(path_.c_str(), nullptr);
  }
  ~fs_test_folder() { remove_tree(path_); }
  // A copy would remove the same folder a second time, while the other object still uses it.
  fs_test_folder(const fs_test_folder&) = delete;
  fs_test_folder& operator=(const fs_test_folder&) = delete;

  // The folder with a trailing backslash, or a path inside it.
  const stringx& path() const { return path_; }
  stringx operator/(const wchar_t* name) const { return path_ + name; }

  static void write(const stringx& file, const std::string& bytes) {
    // CREATE_ALWAYS empties an existing file, so writing no bytes leaves a file of length zero.
    HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    if (!bytes.empty()) WriteFile(h, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    CloseHandle(h);
  }
  // The file's bytes, or "<missing>".
  static std::string read(const stringx& file) {
    HANDLE h = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "<missing>";
    std::string out;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(h, buffer, sizeof(buffer), &got, nullptr) && got) out.append(buffer, got);
    CloseHandle(h);
    return out;
  }
  static bool is_folder(const stringx& p) {
    DWORD a = GetFileAttributesW(p.c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set, the folder bit included, so a missing path would
    // pass as a folder without the first test.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
  }
  static bool is_file(const stringx& p) {
    DWORD a = GetFileAttributesW(p.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
  }

  // Works from the leaves up, because RemoveDirectoryW takes only an empty folder. The parameter
  // is a copy, so the backslash can be added to it.
  static void remove_tree(stringx dir) {
    dir.add_backslash();
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW((dir + L"*").c_str(), &found);
    if (h != INVALID_HANDLE_VALUE) {
      do {
        stringx name(found.cFileName);
        // Entering "." or ".." would recurse without end or leave the folder. In a do loop,
        // continue still runs the FindNextFileW condition.
        if (name == L"." || name == L"..") continue;
        stringx child = dir + name;
        // DeleteFileW refuses a read-only file, so the attribute is cleared first.
        SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) remove_tree(child);
        else DeleteFileW(child.c_str());
      } while (FindNextFileW(h, &found));
      // An open search handle keeps the folder in use, so it is closed before the removal.
      FindClose(h);
    }
    RemoveDirectoryW(dir.c_str());
  }

 private:
  stringx path_;
};

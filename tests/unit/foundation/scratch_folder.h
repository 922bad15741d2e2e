// Test helpers for file-system tests: a fresh folder under the temporary
// folder that is removed with everything in it at the end of the test, and
// small file and attribute helpers.
#pragma once
#include <windows.h>

#include <string>

#include "foundation/stringx.h"
#include "tests/unit/test_files.h"

class scratch_folder {
 public:
  explicit scratch_folder(const wchar_t* name) {
    wchar_t temp[MAX_PATH + 1] = {0};
    GetTempPathW(MAX_PATH, temp);
    path_ = stringx(temp);
    path_.append_path(stringx::formatted(L"lk-%s-%lu", name, GetCurrentProcessId()).c_str());
    remove(path_);
    CreateDirectoryW(path_.c_str(), nullptr);
  }
  ~scratch_folder() { remove(path_); }
  scratch_folder(const scratch_folder&) = delete;
  scratch_folder& operator=(const scratch_folder&) = delete;

  const stringx& path() const { return path_; }
  // The full name of an entry below the folder.
  stringx operator/(const wchar_t* relative) const {
    stringx p = path_;
    p.append_path(relative);
    return p;
  }

  static bool write_file(const stringx& path, const std::string& bytes) { return test_files::write_bytes(path, bytes); }
  static std::string read_file(const stringx& path) { return test_files::read_bytes(path); }
  static bool exists(const stringx& path) { return test_files::exists(path); }
  static bool make_folder(const stringx& path) { return CreateDirectoryW(path.c_str(), nullptr) != FALSE; }

 private:
  // Clears read-only marks on the way, so that a test that set one leaves nothing behind.
  static void remove(const stringx& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      DeleteFileW(path.c_str());
      return;
    }
    stringx pattern = path;
    pattern.append_path(L"*");
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        stringx name(found.cFileName);
        if (name == L"." || name == L"..") continue;
        stringx child = path;
        child.append_path(found.cFileName);
        remove(child);
      } while (FindNextFileW(search, &found));
      FindClose(search);
    }
    RemoveDirectoryW(path.c_str());
  }

  stringx path_;
};

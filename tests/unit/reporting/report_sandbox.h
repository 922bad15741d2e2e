// Test helpers of the reporting tests: a private HKEY_CURRENT_USER for the
// process (the real registry, redirected with RegOverridePredefKey so that
// parallel test programs never see each other's switches), a throwaway
// folder, and whole-file reads.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "foundation/stringx.h"
#include "tests/unit/test_files.h"

namespace lk_test {

class private_hkcu {
 public:
  private_hkcu() {
    static int counter = 0;
    path_ = stringx::formatted(L"Software\\LarkspanTest\\hkcu-%lu-%d", GetCurrentProcessId(), ++counter);
    RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr);
    RegOverridePredefKey(HKEY_CURRENT_USER, key_);
  }
  ~private_hkcu() {
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegCloseKey(key_);
    RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
  }
  private_hkcu(const private_hkcu&) = delete;
  private_hkcu& operator=(const private_hkcu&) = delete;

  // Creates subkey (below the private root) and, when name is given, a value.
  void set_string(const wchar_t* subkey, const wchar_t* name, const stringx& value, DWORD type = REG_SZ) {
    HKEY k = create(subkey);
    if (name) RegSetValueExW(k, name, 0, type, reinterpret_cast<const BYTE*>(value.c_str()), DWORD((value.size() + 1) * 2));
    RegCloseKey(k);
  }
  void set_dword(const wchar_t* subkey, const wchar_t* name, DWORD value) {
    HKEY k = create(subkey);
    RegSetValueExW(k, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(k);
  }
  void delete_value(const wchar_t* subkey, const wchar_t* name) {
    HKEY k = create(subkey);
    RegDeleteValueW(k, name);
    RegCloseKey(k);
  }

 private:
  HKEY create(const wchar_t* subkey) {
    HKEY k = nullptr;
    RegCreateKeyExW(key_, subkey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr);
    return k;
  }
  stringx path_;
  HKEY key_ = nullptr;
};

inline void remove_tree(const stringx& path) {
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW((path + L"\\*").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      stringx name(fd.cFileName);
      if (name == L"." || name == L"..") continue;
      stringx full = path + L"\\" + name;
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) remove_tree(full);
      else DeleteFileW(full.c_str());
    } while (FindNextFileW(h, &fd));
    FindClose(h);
  }
  RemoveDirectoryW(path.c_str());
}

class temp_folder {
 public:
  temp_folder() {
    static int counter = 0;
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    path_ = stringx::formatted(L"%slk-report-%lu-%d", base, GetCurrentProcessId(), ++counter);
    CreateDirectoryW(path_.c_str(), nullptr);
  }
  ~temp_folder() { remove_tree(path_); }
  temp_folder(const temp_folder&) = delete;
  temp_folder& operator=(const temp_folder&) = delete;
  stringx file(const wchar_t* name) const { return path_ + L"\\" + name; }
  const stringx& path() const { return path_; }

 private:
  stringx path_;
};

// The whole file, empty when it cannot be read.
inline std::string read_bytes(const stringx& path) { return test_files::read_bytes(path, std::string()); }

using test_files::exists;

}  // namespace lk_test

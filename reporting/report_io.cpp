// Plain Win32 implementation of the reporting subsystem's system access.
#include "reporting/report_io.h"

#include <shlobj.h>

#include <vector>

namespace lk {
namespace report_io {

namespace {

class reg_key {
 public:
  reg_key(HKEY root, const wchar_t* subkey) {
    if (RegOpenKeyExW(root, subkey, 0, KEY_READ, &key_) != ERROR_SUCCESS) key_ = nullptr;
  }
  ~reg_key() { if (key_) RegCloseKey(key_); }
  reg_key(const reg_key&) = delete;
  reg_key& operator=(const reg_key&) = delete;
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

// At most a quarter of a second in 5 ms steps: long enough for another
// process to finish appending one record.
constexpr int kSharingRetries = 50;
constexpr DWORD kSharingWaitMs = 5;

}  // namespace

bool key_exists(HKEY root, const wchar_t* subkey) { return reg_key(root, subkey).get() != nullptr; }

stringx read_string(HKEY root, const wchar_t* subkey, const wchar_t* name) {
  reg_key key(root, subkey);
  if (!key.get()) return stringx();
  DWORD type = 0, size = 0;
  if (RegQueryValueExW(key.get(), name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return stringx();
  if ((type != REG_SZ && type != REG_EXPAND_SZ) || size < sizeof(wchar_t) || size % sizeof(wchar_t)) return stringx();
  std::vector<wchar_t> data(size / sizeof(wchar_t));
  if (RegQueryValueExW(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) != ERROR_SUCCESS ||
      size / sizeof(wchar_t) != data.size() || data.back() != 0)
    return stringx();
  return stringx(data.data());
}

DWORD read_dword(HKEY root, const wchar_t* subkey, const wchar_t* name, DWORD default_value) {
  reg_key key(root, subkey);
  if (!key.get()) return default_value;
  DWORD type = 0, value = 0, size = sizeof value;
  if (RegQueryValueExW(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof value)
    return default_value;
  return value;
}

stringx desktop_folder() {
  wchar_t path[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_DESKTOP, nullptr, SHGFP_TYPE_CURRENT, path))) return stringx();
  return stringx(path).remove_backslash();
}

stringx module_path() {
  wchar_t path[MAX_PATH + 1] = {};
  DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  return stringx(path, n > MAX_PATH ? MAX_PATH : n);
}

bool path_exists(const stringx& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void file_version(const stringx& path, unsigned parts[4]) {
  parts[0] = parts[1] = parts[2] = parts[3] = 0;
  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  if (!size) return;
  std::vector<BYTE> data(size);
  VS_FIXEDFILEINFO* info = nullptr;
  UINT info_size = 0;
  if (!GetFileVersionInfoW(path.c_str(), 0, size, data.data()) ||
      !VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&info), &info_size) || !info ||
      info_size < sizeof *info)
    return;
  parts[0] = HIWORD(info->dwFileVersionMS);
  parts[1] = LOWORD(info->dwFileVersionMS);
  parts[2] = HIWORD(info->dwFileVersionLS);
  parts[3] = LOWORD(info->dwFileVersionLS);
}

append_file::~append_file() {
  if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
}

bool append_file::open(const stringx& path) {
  for (int attempt = 0;; ++attempt) {
    handle_ = CreateFileW(path.c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE, FILE_SHARE_READ,
                          nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle_ != INVALID_HANDLE_VALUE) return true;
    if (GetLastError() != ERROR_SHARING_VIOLATION || attempt == kSharingRetries) return false;
    Sleep(kSharingWaitMs);
  }
}

long long append_file::size() const {
  LARGE_INTEGER size;
  if (handle_ == INVALID_HANDLE_VALUE || !GetFileSizeEx(handle_, &size)) return -1;
  return size.QuadPart;
}

bool append_file::append(const void* data, DWORD n) {
  DWORD written = 0;
  return handle_ != INVALID_HANDLE_VALUE && WriteFile(handle_, data, n, &written, nullptr) && written == n;
}

}  // namespace report_io
}  // namespace lk

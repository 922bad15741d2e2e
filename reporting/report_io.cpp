// The reporting subsystem's own system access: the program's path and
// version, and appending whole records to a shared file.
#include "reporting/report_io.h"

#include "foundation/version_info.h"

namespace lk {
namespace report_io {

namespace {
// At most a quarter of a second in 5 ms steps: long enough for another
// process to finish appending one record.
constexpr int kSharingRetries = 50;
constexpr DWORD kSharingWaitMs = 5;
}  // namespace

stringx module_path() {
  wchar_t path[MAX_PATH + 1] = {};
  DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  return stringx(path, n > MAX_PATH ? MAX_PATH : n);
}

void file_version(const stringx& path, unsigned parts[4]) {
  version_info info;
  info.load(path);  // all zero when the file has no version resource
  parts[0] = HIWORD(info.dwFileVersionMS);
  parts[1] = LOWORD(info.dwFileVersionMS);
  parts[2] = HIWORD(info.dwFileVersionLS);
  parts[3] = LOWORD(info.dwFileVersionLS);
}

bool append_file::open(const stringx& path) {
  // Appending access, not writing plus a seek to the end: launchers that
  // share one trace file then never write over each other's records, and
  // a sharing violation from another writer is waited out, not taken as a
  // reason to drop the record.
  for (int attempt = 0;; ++attempt) {
    handle_.reset(CreateFileW(path.c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE, FILE_SHARE_READ,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (handle_.valid()) return true;
    if (GetLastError() != ERROR_SHARING_VIOLATION || attempt == kSharingRetries) return false;
    Sleep(kSharingWaitMs);
  }
}

long long append_file::size() const {
  LARGE_INTEGER size;
  if (!handle_.valid() || !GetFileSizeEx(handle_.get(), &size)) return -1;
  return size.QuadPart;
}

bool append_file::append(const void* data, DWORD n) {
  DWORD written = 0;
  return handle_.valid() && WriteFile(handle_.get(), data, n, &written, nullptr) && written == n;
}

}  // namespace report_io
}  // namespace lk

// lk::file_lite: plain kernel calls for local files, the HTTP source for URLs.
#include "transfer/file_lite.h"

#include "foundation/kernel_wrappers.h"
#include "transfer/source_names.h"

namespace lk {

// Reads and writes one file through either a kernel handle or an HTTP source, chosen by the name
// when it is opened. Each open closes the previous file first, so at most one of handle_ and
// source_ is in use. Reading and seeking try the handle first and fall back on the source, while
// writing knows only the handle.
bool file_lite::open_read(const zpath& name, const wchar_t* extra_headers) {
  close();
  name_ = name;
  if (!names_http_source(name)) {
    handle_.reset(create_file(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return handle_.valid();
  }
  source_ = open_http_stream(L"rido::file_lite", name, extra_headers);
  return source_ != nullptr;
}

bool file_lite::open_write(const zpath& name, DWORD disposition) {
  close();
  name_ = name;
  if (names_http_source(name)) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return false;
  }
  const int attempts = 4;
  for (int i = 0; i < attempts; ++i) {
    handle_.reset(create_file(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (handle_.valid()) return true;
    if (i + 1 < attempts) {
      // The error is held across the wait so that the caller sees why create_file failed. No wait
      // follows the last attempt, so the waits add up to 1.5 s at most.
      DWORD e = GetLastError();
      Sleep(500);
      SetLastError(e);
    }
  }
  return false;
}

int file_lite::read(void* buffer, DWORD count) {
  DWORD got = 0;
  if (!handle_.valid()) {
    if (!source_) {
      SetLastError(ERROR_INVALID_HANDLE);
      return -1;
    }
    return source_->read_with_retries(buffer, count, &got) ? int(got) : -1;
  }
  return ReadFile(handle_.get(), buffer, count, &got, nullptr) ? int(got) : -1;
}

int file_lite::write(const void* buffer, DWORD count) {
  DWORD put = 0;
  return WriteFile(handle_.get(), buffer, count, &put, nullptr) ? int(put) : -1;
}

void file_lite::seek(LONG offset, DWORD origin) {
  if (!handle_.valid()) {
    // Any origin other than FILE_BEGIN and FILE_CURRENT counts as the end.
    if (source_) source_->seek(offset, origin == FILE_BEGIN ? 0 : origin == FILE_CURRENT ? 1 : 2);
    return;
  }
  SetFilePointer(handle_.get(), offset, nullptr, origin);
}

void file_lite::close() {
  source_.reset();
  handle_.reset();
}

}  // namespace lk

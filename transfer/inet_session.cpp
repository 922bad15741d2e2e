// The shared WinINet session handle and the library's version query.
#include "transfer/inet_session.h"

#include "transfer/wininet_api.h"

namespace lk {

inet_session::inet_session(const inet_session& other) : handle_(other.handle_), count_(other.count_) {
  // An empty session has a null count, so copying one yields another empty session.
  if (count_) InterlockedIncrement(count_);
}

inet_session& inet_session::operator=(const inet_session& other) {
  if (this == &other) return *this;
  // The new share is counted before the old one is dropped: between two holders of one handle the
  // count goes 2, 3, 2.
  if (other.count_) InterlockedIncrement(other.count_);
  release();
  handle_ = other.handle_;
  count_ = other.count_;
  return *this;
}

bool inet_session::open(const wchar_t* agent, DWORD access_type, const wchar_t* proxy, const wchar_t* bypass,
                        DWORD flags) {
  // The old share goes first, so a failed open leaves this object empty, while other holders keep
  // their handle.
  release();
  const wininet_api* api = wininet();
  if (!api) return false;
  HINTERNET handle = api->InternetOpenW(agent, access_type, proxy, bypass, flags);
  if (!handle) return false;
  handle_ = handle;
  count_ = new long(1);
  return true;
}

void inet_session::release() {
  if (count_ && InterlockedDecrement(count_) == 0) {
    // Closing the handle can change the last error, so a caller's failure code is carried across
    // the clean-up.
    DWORD error = GetLastError();
    if (const wininet_api* api = wininet()) api->InternetCloseHandle(handle_);
    delete count_;
    SetLastError(error);
  }
  // Cleared even while others still hold the handle, so a repeated release, such as the
  // destructor's, does nothing.
  handle_ = nullptr;
  count_ = nullptr;
}

DWORD wininet_major_version() {
  const wininet_api* api = wininet();
  if (!api) return 0;
  INTERNET_VERSION_INFO version = {};
  DWORD size = sizeof(version);
  if (!api->InternetQueryOptionW(nullptr, INTERNET_OPTION_VERSION, &version, &size)) return 0;
  return version.dwMajorVersion;
}

}  // namespace lk

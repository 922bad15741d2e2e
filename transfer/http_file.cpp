// HTTP rules on top of the WinINet stream: status checks, size and date
// queries, seeking, and the process-wide session shared under WinINet 1.x.
#include "transfer/http_file.h"

#include "transfer/wininet_api.h"

namespace lk {
namespace {

inet_session g_shared_session;
long g_shared_users = 0;

const DWORD kStatusErrorBase = 0x80040000u + 0xD3C0u;

}  // namespace

http_file::http_file(const wchar_t* agent, DWORD timeout_ms, DWORD access_type, const wchar_t* proxy,
                     const wchar_t* proxy_bypass, DWORD session_flags) {
  set_timeout(timeout_ms);
  session_flags |= INTERNET_FLAG_ASYNC;
  if (wininet_major_version() == 1) {
    uses_shared_session_ = true;
    if (!g_shared_session.handle()) g_shared_session.open(agent, access_type, proxy, proxy_bypass, session_flags);
    if (g_shared_session.handle()) {
      session_ = g_shared_session;
      InterlockedIncrement(&g_shared_users);
      counted_in_shared_ = true;
    }
  } else {
    session_.open(agent, access_type, proxy, proxy_bypass, session_flags);
  }
}

http_file::~http_file() { close_source(); }

void http_file::close_source() {
  inet_file::close_source();
  status_ = 0;
  if (counted_in_shared_) {
    counted_in_shared_ = false;
    if (InterlockedDecrement(&g_shared_users) == 0) g_shared_session.release();
  }
}

bool http_file::wait_for_completion(DWORD timeout, HANDLE event, bool leave_open_on_timeout) {
  return inet_file::wait_for_completion(timeout, event, leave_open_on_timeout) && check_response();
}

bool http_file::check_response() {
  const wininet_api* api = wininet();
  DWORD status = 0, size = sizeof(status);
  if (!api || !handle() ||
      !api->HttpQueryInfoW(handle(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr)) {
    SetLastError(0);
    return true;
  }
  status_ = status;
  if (status >= 200 && status <= 299) {
    SetLastError(0);
    return true;
  }
  DWORD error = kStatusErrorBase + status;
  set_error(error);
  SetLastError(error);
  return false;
}

void http_file::on_response_accepted() {
  // A server that ignores the Range header answers 200 with the whole body:
  // its first bytes are the ones already delivered, so they are dropped
  // rather than appended again.
  bool from_start = status_ != 206;
  DWORD skip = from_start ? range_start() : 0;
  DWORD end = 0;
  const wininet_api* api = wininet();
  DWORD length = 0, size = sizeof(length);
  if (api && api->HttpQueryInfoW(handle(), HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &length, &size, nullptr))
    end = (from_start ? 0 : range_start()) + length;
  set_body_frame(skip, end);
  SetLastError(0);
}

DWORD http_file::on_error() {
  DWORD error = GetLastError();
  DWORD answer = inet_file::on_error();
  SetLastError(error);
  return answer;
}

void http_file::close_request_keeping_error() {
  DWORD error = GetLastError();
  close_handle();
  SetLastError(error);
}

std::int64_t http_file::seek(std::int64_t offset, int origin) {
  std::int64_t target = offset;
  if (origin == 1) target += position();
  if (origin == 2) {
    std::int64_t size = get_size();
    if (size < 0) return -1;
    target += size;
  }
  if (target < 0 || target > 0xFFFFFFFFll) {
    SetLastError(ERROR_NEGATIVE_SEEK);
    return -1;
  }
  if (DWORD(target) != position()) {
    close_request_keeping_error();
    set_range_start(DWORD(target));
  }
  return target;
}

std::int64_t http_file::get_size() {
  std::int64_t size = -1;
  if (open_with_retries()) {
    const wininet_api* api = wininet();
    DWORD length = 0, bytes = sizeof(length);
    if (api->HttpQueryInfoW(handle(), HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &length, &bytes, nullptr))
      size = std::int64_t(length) + (status_ == 206 ? range_start() : 0);
  }
  close_request_keeping_error();
  return size;
}

bool http_file::get_last_modified(FILETIME& time) {
  bool ok = false;
  if (open_with_retries()) {
    const wininet_api* api = wininet();
    SYSTEMTIME system_time = {};
    DWORD bytes = sizeof(system_time);
    ok = api->HttpQueryInfoW(handle(), HTTP_QUERY_LAST_MODIFIED | HTTP_QUERY_FLAG_SYSTEMTIME, &system_time, &bytes,
                             nullptr) &&
         SystemTimeToFileTime(&system_time, &time);
  }
  close_request_keeping_error();
  return ok;
}

bool http_file::query_credential(DWORD option, stringx& value) const {
  const wininet_api* api = wininet();
  if (!api || !handle()) return false;
  wchar_t text[512] = {};
  DWORD size = sizeof(text);
  if (!api->InternetQueryOptionW(handle(), option, text, &size)) return false;
  value = text;
  SecureZeroMemory(text, sizeof(text));
  return true;
}

}  // namespace lk

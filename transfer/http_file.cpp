// HTTP rules on top of the WinINet stream: status checks, size and date
// queries, seeking, and the process-wide session shared under WinINet 1.x.
#include "transfer/http_file.h"

#include <memory>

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

bool http_file::query_number(DWORD what, DWORD& value) const {
  const wininet_api* api = wininet();
  DWORD size = sizeof(value);
  return api && handle() && api->HttpQueryInfoW(handle(), what | HTTP_QUERY_FLAG_NUMBER, &value, &size, nullptr);
}

stringx http_file::query_text(DWORD what) const {
  const wininet_api* api = wininet();
  if (!api || !handle()) return stringx();
  DWORD capacity = 256;  // characters
  std::unique_ptr<wchar_t[]> text(new wchar_t[capacity]());
  DWORD size = capacity * sizeof(wchar_t);
  while (!api->HttpQueryInfoW(handle(), what, text.get(), &size, nullptr)) {
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return stringx();
    capacity = size / sizeof(wchar_t) + 1;
    text.reset(new wchar_t[capacity]());
    size = capacity * sizeof(wchar_t);
  }
  return stringx(text.get());
}

namespace {
bool is_redirect(DWORD status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}
}  // namespace

bool http_file::check_response() {
  DWORD status = 0;
  status_ = 0;
  if (!query_number(HTTP_QUERY_STATUS_CODE, status)) {
    SetLastError(0);
    return true;
  }
  status_ = status;
  if (status >= 200 && status <= 299) {
    SetLastError(0);
    return true;
  }
  // A redirect is accepted for the sender to follow; one without a target
  // fails like any other status.
  if (is_redirect(status) && !query_text(HTTP_QUERY_LOCATION).empty()) {
    SetLastError(0);
    return true;
  }
  DWORD error = kStatusErrorBase + status;
  set_error(error);
  SetLastError(error);
  return false;
}

bool http_file::redirect_location(const stringx& from, stringx& next) {
  if (!is_redirect(status_)) return false;
  // A target that cannot be combined stays empty, which no rule follows.
  next.clear();
  const wininet_api* api = wininet();
  stringx location = query_text(HTTP_QUERY_LOCATION);
  DWORD capacity = DWORD(from.size() + location.size() + 32);
  std::unique_ptr<wchar_t[]> combined(new wchar_t[capacity]());
  DWORD size = capacity;
  while (!api->InternetCombineUrlW(from.c_str(), location.c_str(), combined.get(), &size, 0)) {
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size < capacity) return true;
    capacity = size + 1;
    combined.reset(new wchar_t[capacity]());
    size = capacity;
  }
  next = stringx(combined.get());
  return true;
}

void http_file::on_response_accepted() {
  // A server that ignores the Range header answers 200 with the whole body:
  // its first bytes are the ones already delivered, so they are dropped
  // rather than appended again.
  bool from_start = status_ != 206;
  DWORD skip = from_start ? range_start() : 0;
  DWORD end = 0, length = 0;
  bool framed = query_number(HTTP_QUERY_CONTENT_LENGTH, length);
  if (framed) end = (from_start ? 0 : range_start()) + length;
  framed = framed || query_text(HTTP_QUERY_TRANSFER_ENCODING).contains(L"chunked");
  // Without a length or chunks an answer runs to the connection's end; one
  // that ends before its first byte lost its headers' end, unless the
  // status says there is no body.
  set_body_frame(skip, end, !framed && status_ != 204);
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
  // The answer stays for the reads that follow: closing it would have the
  // body sent a second time (a download's size is asked before it is read).
  if (size < 0) close_request_keeping_error();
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
  if (!ok) close_request_keeping_error();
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

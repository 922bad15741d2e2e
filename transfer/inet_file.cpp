// Requests, retries, resumed reads and rate accounting of a WinINet stream.
#include "transfer/inet_file.h"

#include <cstring>
#include <vector>

#include "transfer/http_rules.h"
#include "transfer/wininet_api.h"

namespace lk {
namespace {

// Large pieces only make the window between two message checks longer;
// reading through an own buffer also keeps a late completion off the caller's.
const DWORD kMaxPiece = 1024 * 1024;

bool g_dialogs_allowed = true;

bool is_certificate_error(DWORD error) {
  switch (error) {
    case ERROR_INTERNET_SEC_CERT_DATE_INVALID:
    case ERROR_INTERNET_SEC_CERT_CN_INVALID:
    case ERROR_INTERNET_INVALID_CA:
    case ERROR_INTERNET_SEC_CERT_ERRORS:
    case ERROR_INTERNET_SEC_CERT_NO_REV:
    case ERROR_INTERNET_SEC_CERT_REV_FAILED:
    case ERROR_INTERNET_SEC_INVALID_CERT:
    case ERROR_INTERNET_SEC_CERT_REVOKED:
    case 12175:  // ERROR_INTERNET_SECURE_FAILURE, missing from some headers
      return true;
    default:
      return false;
  }
}

stringx part(const wchar_t* text, DWORD length) { return text && length ? stringx(text, length) : stringx(); }

}  // namespace

void inet_file::set_dialogs_allowed(bool allowed) { g_dialogs_allowed = allowed; }
bool inet_file::dialogs_allowed() { return g_dialogs_allowed; }

inet_file::inet_file() : owner_(GetDesktopWindow()), connection_(new wininet_async_handle) {
  LARGE_INTEGER frequency;
  if (QueryPerformanceFrequency(&frequency) && frequency.QuadPart > 0) {
    frequency_ = std::uint64_t(frequency.QuadPart);
    has_performance_counter_ = true;
  }
}

inet_file::~inet_file() {
  close_source();
  wait_for_pending_closes();
}

void inet_file::on_close_pending() {
  abandoned_.push_back(std::move(target_));
  target_.reset(new read_target);
}

bool inet_file::set_url(const wchar_t* url, const wchar_t* extra_headers, DWORD request_flags) {
  const wininet_api* api = wininet();
  if (!api || !url) return false;
  if (api->InternetSetStatusCallbackW(session_.handle(), &status_callback) == INTERNET_INVALID_STATUS_CALLBACK)
    return false;
  request_flags_ = request_flags;
  window_ = rate_window();
  next_window_ = rate_window();
  if (!connection_) connection_ = new wininet_async_handle;
  has_extra_headers_ = extra_headers && *extra_headers;
  extra_headers_ = has_extra_headers_ ? extra_headers : L"";
  header_buffer_.clear();
  header_buffer_.reserve(extra_headers_.size() + 40);

  stringx original(url);
  bool user_info = http_rules::has_user_info(original);
  std::vector<wchar_t> canonical(original.size() + 20);
  DWORD size = DWORD(canonical.size());
  while (!api->InternetCanonicalizeUrlW(url, canonical.data(), &size, ICU_DECODE | ICU_BROWSER_MODE)) {
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size < canonical.size()) return false;
    canonical.resize(size + 1);
    size = DWORD(canonical.size());
  }
  url_ = stringx(canonical.data());
  if (user_info) url_ = http_rules::user_info_slashes_to_backslashes(url_);
  SetLastError(0);
  return true;
}

HINTERNET inet_file::open_request(HINTERNET session, const wchar_t* url, const wchar_t* headers,
                                  DWORD headers_length, DWORD flags, DWORD_PTR context) {
  const wininet_api* api = wininet();
  if (!api) return nullptr;
  URL_COMPONENTSW parts = {};
  parts.dwStructSize = sizeof(parts);
  parts.dwSchemeLength = parts.dwHostNameLength = parts.dwUserNameLength = 1;
  parts.dwPasswordLength = parts.dwUrlPathLength = parts.dwExtraInfoLength = 1;
  if (!api->InternetCrackUrlW(url, 0, 0, &parts)) return nullptr;
  DWORD service;
  switch (parts.nScheme) {
    case INTERNET_SCHEME_FTP: service = INTERNET_SERVICE_FTP; break;
    case INTERNET_SCHEME_GOPHER: service = INTERNET_SERVICE_GOPHER; break;
    case INTERNET_SCHEME_HTTP: service = INTERNET_SERVICE_HTTP; break;
    case INTERNET_SCHEME_HTTPS:
      service = INTERNET_SERVICE_HTTP;
      flags |= INTERNET_FLAG_SECURE;
      break;
    default: {
      INTERNET_ASYNC_RESULT result = {0, ERROR_INTERNET_UNRECOGNIZED_SCHEME};
      status_callback(nullptr, context, INTERNET_STATUS_REQUEST_COMPLETE, &result, sizeof(result));
      SetLastError(ERROR_INTERNET_UNRECOGNIZED_SCHEME);
      return nullptr;
    }
  }
  if (!(flags & INTERNET_FLAG_SECURE))
    return api->InternetOpenUrlW(session, url, headers_length ? headers : nullptr, headers_length, flags, context);

  // Secure requests go through an explicit connection to the host.
  if (!connect_explicitly(parts, service)) return nullptr;
  stringx object = part(parts.lpszUrlPath, parts.dwUrlPathLength) + part(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  HINTERNET request = api->HttpOpenRequestW(connection_->handle(), L"GET", object.c_str(), nullptr, nullptr,
                                            nullptr, flags, context);
  if (!request) return nullptr;
  store_handle(request);
  if (!api->HttpSendRequestW(request, headers_length ? headers : nullptr, headers_length, nullptr, 0)) return nullptr;
  return request;
}

bool inet_file::connect_explicitly(const URL_COMPONENTSW& parts, DWORD service) {
  const wininet_api* api = wininet();
  stringx host = part(parts.lpszHostName, parts.dwHostNameLength);
  if (connection_->handle() && !connection_host_.equals(host)) connection_->close_handle();
  if (connection_->handle()) return true;
  stringx user = part(parts.lpszUserName, parts.dwUserNameLength);
  stringx password = part(parts.lpszPassword, parts.dwPasswordLength);
  connection_->set_timeout(timeout());
  HINTERNET connection = api->InternetConnectW(session_.handle(), host.c_str(), parts.nPort,
                                               user.empty() ? nullptr : user.c_str(),
                                               password.empty() ? nullptr : password.c_str(), service, 0,
                                               connection_->context());
  if (!connection) return false;
  connection_->store_handle(connection);
  connection_host_ = host;
  return true;
}

bool inet_file::send_request(bool resend) {
  const wininet_api* api = wininet();
  if (!api) return false;
  DWORD state = 0;
  if (!api->InternetGetConnectedState(&state, 0) && (state & (INTERNET_CONNECTION_MODEM | INTERNET_CONNECTION_CONFIGURED))) {
    DWORD flags = dialogs_allowed() ? autodial_flags_ : INTERNET_AUTODIAL_FORCE_UNATTENDED;
    if (!api->InternetAutodial(flags, nullptr)) {
      set_error(GetLastError());
      SetLastError(error());
      return false;
    }
  }
  header_buffer_ = http_rules::request_headers(range_start_, has_extra_headers_ ? extra_headers_.c_str() : nullptr);
  DWORD header_length = DWORD(header_buffer_.size());
  bool ok;
  if (handle()) {
    // An open request whose answer was refused is sent again, not reused.
    if (!resend && accepted_) return true;
    ResetEvent(completion_event());
    if (api->HttpSendRequestW(handle(), header_length ? header_buffer_.c_str() : nullptr, header_length, nullptr, 0)) {
      ok = check_response();
    } else {
      ok = wait_for_completion(timeout(), completion_event(), false);
    }
  } else {
    ResetEvent(completion_event());
    HINTERNET request = open_request(session_.handle(), url_.c_str(), header_buffer_.c_str(), header_length,
                                     request_flags_, context());
    if (!request && GetLastError() == ERROR_INVALID_PARAMETER && (request_flags_ & INTERNET_FLAG_PRAGMA_NOCACHE)) {
      request_flags_ &= ~DWORD(INTERNET_FLAG_PRAGMA_NOCACHE);
      request = open_request(session_.handle(), url_.c_str(), header_buffer_.c_str(), header_length, request_flags_,
                             context());
    }
    if (request) {
      store_handle(request);
      ok = check_response();
    } else {
      ok = wait_for_completion(timeout(), completion_event(), false);
    }
  }
  accepted_ = ok;
  if (ok) on_response_accepted();
  return ok;
}

DWORD inet_file::on_error() {
  DWORD error = GetLastError();
  DWORD answer = ERROR_INTERNET_FORCE_RETRY;
  if (is_certificate_error(error)) {
    answer = ERROR_CANCELLED;
  } else if (dialogs_allowed()) {
    const wininet_api* api = wininet();
    DWORD result = api ? api->InternetErrorDlg(owner_, handle(), error,
                                               FLAGS_ERROR_UI_FILTER_FOR_ERRORS | FLAGS_ERROR_UI_FLAGS_CHANGE_OPTIONS |
                                                   FLAGS_ERROR_UI_FLAGS_GENERATE_DATA,
                                               nullptr)
                       : ERROR_CANCELLED;
    if (result == ERROR_CANCELLED) answer = ERROR_CANCELLED;
  }
  SetLastError(error);
  return answer;
}

bool inet_file::open_with_retries() {
  for (attempt_ = 0; attempt_ <= retry_limit_; ++attempt_) {
    if (send_request(attempt_ > 0)) return true;
    if (on_error() != ERROR_INTERNET_FORCE_RETRY) return false;
  }
  return false;
}

bool inet_file::read_with_retries(void* buffer, DWORD length, DWORD& total) {
  total = 0;
  char* out = static_cast<char*>(buffer);
  for (attempt_ = 0; attempt_ <= retry_limit_; ++attempt_) {
    if (!send_request(attempt_ > 0)) {
      if (on_error() != ERROR_INTERNET_FORCE_RETRY) return false;
      continue;
    }
    DWORD count = 0;
    bool ok = read_timed(out, length, count);
    total += count;
    if (ok) return true;
    if (on_error() != ERROR_INTERNET_FORCE_RETRY || attempt_ >= retry_limit_) return false;
    DWORD error = GetLastError();
    out += count;
    length -= count;
    close_handle();
    range_start_ = position_;  // the next request asks for the first byte not yet received
    SetLastError(error);
  }
  return false;
}

bool inet_file::read_piece(DWORD length) {
  const wininet_api* api = wininet();
  if (!api) return false;
  read_target& target = *target_;
  if (length > target.capacity) {
    target.data.reset(new char[length]);
    target.capacity = length;
  }
  target.count = 0;
  ResetEvent(completion_event());
  if (api->InternetReadFile(handle(), target.data.get(), length, &target.count)) return true;
  return wait_for_completion(timeout(), completion_event(), false);
}

bool inet_file::discard_skipped_prefix() {
  while (skip_ > 0) {
    if (!read_piece(skip_ < kMaxPiece ? skip_ : kMaxPiece)) return false;
    DWORD n = target_->count;
    if (n == 0) {
      SetLastError(ERROR_INTERNET_CONNECTION_ABORTED);
      return false;
    }
    skip_ -= n < skip_ ? n : skip_;
  }
  return true;
}

static std::uint64_t now_ticks(bool performance_counter) {
  if (performance_counter) {
    LARGE_INTEGER counter;
    if (QueryPerformanceCounter(&counter)) return std::uint64_t(counter.QuadPart);
  }
  return GetTickCount();
}

bool inet_file::read_timed(void* buffer, DWORD length, DWORD& count) {
  count = 0;
  if (length == 0) return true;
  if (!discard_skipped_prefix()) return false;
  char* out = static_cast<char*>(buffer);
  while (count < length) {
    bool measured = window_.milliseconds > 10000 && window_.bytes != 0;
    DWORD piece = http_rules::read_piece_size(window_.milliseconds, window_.bytes, measured ? transfer_rate() : 0,
                                              length - count);
    if (piece > kMaxPiece) piece = kMaxPiece;
    std::uint64_t start = now_ticks(has_performance_counter_);
    if (!read_piece(piece)) return false;
    std::uint64_t end = now_ticks(has_performance_counter_);
    DWORD n = target_->count < piece ? target_->count : piece;
    if (n == 0) {
      // A body that ends before its announced length is a lost connection.
      if (expected_end_ != 0 && position_ < expected_end_) {
        SetLastError(ERROR_INTERNET_CONNECTION_ABORTED);
        return false;
      }
      return true;
    }
    std::memcpy(out + count, target_->data.get(), n);
    count += n;
    position_ += n;
    account(n, end - start);
    on_piece_read(n, position_);
  }
  return true;
}

void inet_file::account(DWORD bytes, std::uint64_t elapsed_ticks) {
  if (elapsed_ticks == 0) elapsed_ticks = 5;
  std::uint64_t microseconds = elapsed_ticks * 1000000u / frequency_;
  DWORD ms = DWORD(microseconds / 1000);
  DWORD us = DWORD(microseconds % 1000);
  for (rate_window* w : {&window_, &next_window_}) {
    w->bytes += bytes;
    w->milliseconds += ms;
    w->microseconds += us;
    w->milliseconds += w->microseconds / 1000;
    w->microseconds %= 1000;
  }
}

DWORD inet_file::transfer_rate() {
  DWORD now = GetTickCount();
  if (now - window_tick_ > 30000) {
    window_ = next_window_;
    next_window_ = rate_window();
    window_tick_ = now;
  }
  return http_rules::transfer_rate(window_.bytes, window_.milliseconds);
}

void inet_file::close_source() {
  DWORD error = GetLastError();
  url_.clear();
  extra_headers_.clear();
  has_extra_headers_ = false;
  header_buffer_.clear();
  // The request goes before the connection it was opened on.
  close_handle();
  if (connection_) connection_->release();
  connection_ = nullptr;
  connection_host_.clear();
  range_start_ = position_ = 0;
  skip_ = expected_end_ = 0;
  SetLastError(error);
}

}  // namespace lk

// Requests, retries, resumed reads and rate accounting of a WinINet stream.
#include "transfer/inet_file.h"

#include <cstring>

#include "transfer/http_rules.h"
#include "transfer/wininet_api.h"

namespace lk {
namespace {

// Turns one URL into a stream of bytes that survives lost connections. A read makes sure an
// accepted answer is open, following redirects on the way, then copies from target_, a read-ahead
// buffer refilled in pieces sized by the measured rate. position_ counts the bytes handed to the
// caller and nothing else, so after a failure a new request starts exactly there. set_url must
// come before any request, and close_source undoes it. Errors travel in the system's last error,
// which is why many steps save and restore it.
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

// InternetCrackUrlW yields pointers into the URL with no terminator after each part, so the length
// decides where a part ends. A missing part becomes an empty string.
stringx part(const wchar_t* text, DWORD length) { return text && length ? stringx(text, length) : stringx(); }

}  // namespace

void inet_file::set_dialogs_allowed(bool allowed) { g_dialogs_allowed = allowed; }
bool inet_file::dialogs_allowed() { return g_dialogs_allowed; }

inet_file::inet_file() : connection_(new wininet_async_handle) {
  LARGE_INTEGER frequency;
  // Both fields are set together: now_ticks() picks its clock by the flag, and account() divides
  // by the frequency of that clock.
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
  // The buffer a pending read may still write into is kept aside; bytes in
  // hand that no read writes into stay.
  std::unique_ptr<read_target> old = std::move(target_);
  target_.reset(new read_target);
  if (!old->data_in_flight) {
    target_->data = std::move(old->data);
    target_->capacity = old->capacity;
    target_->count = old->count;
    target_->offset = old->offset;
  }
  old->next_abandoned = std::move(abandoned_);
  abandoned_ = std::move(old);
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
  header_buffer_.clear();  // built afresh for each request

  stringx original(url);
  bool user_info = http_rules::has_user_info(original);
  DWORD capacity = DWORD(original.size() + 20);
  std::unique_ptr<wchar_t[]> canonical(new wchar_t[capacity]());
  DWORD size = capacity;
  while (!api->InternetCanonicalizeUrlW(url, canonical.get(), &size, ICU_DECODE | ICU_BROWSER_MODE)) {
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size < capacity) return false;
    capacity = size + 1;
    canonical.reset(new wchar_t[capacity]());
    size = capacity;
  }
  url_ = canonical.get();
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
  stringx object = part(parts.lpszUrlPath, parts.dwUrlPathLength);
  if (parts.lpszExtraInfo && parts.dwExtraInfoLength)  // insert: kept out of line, where append is expanded
    object.insert(object.size(), parts.lpszExtraInfo, parts.dwExtraInfoLength);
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
  // The connection is kept between requests and reused while the host name stays the same; a
  // redirect to another host closes it first.
  if (connection_->handle() && !connection_host_.equals(host)) connection_->close_handle();
  if (connection_->handle()) return true;
  stringx user = part(parts.lpszUserName, parts.dwUserNameLength);
  stringx password = part(parts.lpszPassword, parts.dwPasswordLength);
  connection_->set_timeout(timeout());
  // The connection passes its own context, so its status calls are told apart from those of the
  // request.
  HINTERNET connection = api->InternetConnectW(session_.handle(), host.c_str(), parts.nPort,
                                               user.empty() ? nullptr : user.c_str(),
                                               password.empty() ? nullptr : password.c_str(), service, 0,
                                               connection_->context());
  if (!connection) return false;
  connection_->store_handle(connection);
  connection_host_ = host;
  return true;
}

bool inet_file::ask_for_connection() {
  // Asked only before a connection is opened: the system answers slowly
  // (about 10 ms under Wine), and an open request needs no dial-up.
  const wininet_api* api = wininet();
  DWORD state = 0;
  // Dialling is tried only when the system is offline and also reports a modem or a configured
  // connection. In every other case the request goes ahead and shows for itself whether the
  // network answers.
  if (api->InternetGetConnectedState(&state, 0) ||
      !(state & (INTERNET_CONNECTION_MODEM | INTERNET_CONNECTION_CONFIGURED)))
    return true;
  DWORD flags = dialogs_allowed() ? autodial_flags_ : INTERNET_AUTODIAL_FORCE_UNATTENDED;
  if (api->InternetAutodial(flags, nullptr)) return true;
  set_error(GetLastError());
  SetLastError(error());
  return false;
}

// One request for `url`: the open one sent again, or a new one.
void inet_file::drop_read_ahead() { target_->count = target_->offset = 0; }

bool inet_file::issue_request(const stringx& url, bool resend) {
  const wininet_api* api = wininet();
  drop_read_ahead();
  DWORD header_length = DWORD(header_buffer_.size());
  ResetEvent(completion_event());
  if (handle() && resend) {
    if (api->HttpSendRequestW(handle(), header_length ? header_buffer_.c_str() : nullptr, header_length, nullptr, 0))
      return check_response();
    return wait_for_completion(timeout(), completion_event(), false);
  }
  if (!ask_for_connection()) return false;
  ResetEvent(completion_event());
  HINTERNET request;
  for (;;) {
    request = open_request(session_.handle(), url.c_str(), header_buffer_.c_str(), header_length,
                           request_flags_ | protocol_request_flags(), context());
    // A request refused for its no-cache flag is tried once more without it.
    if (request || GetLastError() != ERROR_INVALID_PARAMETER || !(request_flags_ & INTERNET_FLAG_PRAGMA_NOCACHE)) break;
    request_flags_ &= ~DWORD(INTERNET_FLAG_PRAGMA_NOCACHE);
  }
  if (!request) return wait_for_completion(timeout(), completion_event(), false);
  store_handle(request);
  return check_response();
}

bool inet_file::send_request(bool resend) {
  if (!wininet()) return false;
  // An open request whose answer was refused is sent again, not reused.
  if (handle() && !resend && accepted_) return true;
  // A new request asks for the first byte not yet handed over, wherever the
  // last one ended (a time-out may have closed it after bytes had come).
  if (!handle()) range_start_ = position_;
  // With 1000 bytes delivered and the request closed, this asks for "bytes=1000-"; at 0 there is
  // no Range line. The same headers serve every redirect hop below, so the final server gets the
  // range too.
  header_buffer_ = http_rules::request_headers(range_start_, has_extra_headers_ ? extra_headers_.c_str() : nullptr);
  stringx target = url_;
  bool ok = issue_request(target, resend && handle());
  // Redirects are followed here rather than by WinINet, whose own following
  // has no bound under Wine: a redirect loop then never ends.
  stringx next;
  // url_ itself never changes here, so each new request starts again from the original address.
  // Hops 0 to 9 may be followed; an eleventh redirect is refused. An empty `next` is refused as
  // well, having no accepted scheme.
  for (unsigned hops = 0; ok && redirect_location(target, next); ++hops) {
    DWORD refusal = hops < http_rules::max_redirects ? http_rules::redirect_refusal(target, next)
                                                     : DWORD(ERROR_HTTP_REDIRECT_FAILED);
    close_handle();
    if (refusal) {
      set_error(refusal);
      SetLastError(refusal);
      ok = false;
      break;
    }
    target = next;
    ok = issue_request(target, false);
  }
  // After a refused answer the handle may still be open; this flag keeps the next call from
  // reading its body as if it were the resource.
  accepted_ = ok;
  if (ok) on_response_accepted();
  return ok;
}

// Decides whether the callers' loops go on: only ERROR_INTERNET_FORCE_RETRY does. Without dialogs
// everything except a certificate error is retried, up to retry_limit_; with them, the user's
// cancel also ends it.
DWORD inet_file::on_error() {
  DWORD error = GetLastError();
  DWORD answer = ERROR_INTERNET_FORCE_RETRY;
  if (is_certificate_error(error)) {
    answer = ERROR_CANCELLED;
  } else if (dialogs_allowed()) {
    const wininet_api* api = wininet();
    DWORD result = api ? api->InternetErrorDlg(owner(), handle(), error,
                                               FLAGS_ERROR_UI_FILTER_FOR_ERRORS | FLAGS_ERROR_UI_FLAGS_CHANGE_OPTIONS |
                                                   FLAGS_ERROR_UI_FLAGS_GENERATE_DATA,
                                               nullptr)
                       : ERROR_CANCELLED;
    if (result == ERROR_CANCELLED) answer = ERROR_CANCELLED;
  }
  SetLastError(error);
  return answer;
}

// The limit counts retries, so a limit of 2 allows three attempts. Only the first may reuse an
// answer that is already open.
bool inet_file::open_with_retries() {
  for (attempt_ = 0; attempt_ <= retry_limit_; ++attempt_) {
    if (send_request(attempt_ > 0)) return true;
    if (on_error() != ERROR_INTERNET_FORCE_RETRY) return false;
  }
  return false;
}

// Resumes inside the caller's buffer. If 400 of 1000 bytes arrive before a failure, `out` moves on
// by 400, `length` drops to 600 and the next request starts 400 bytes further. `total` keeps the
// 400 even when the call finally returns false. True with a total of 0 means the end, or a zero
// length.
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

static std::uint64_t now_ticks(bool performance_counter) {
  if (performance_counter) {
    LARGE_INTEGER counter;
    if (QueryPerformanceCounter(&counter)) return std::uint64_t(counter.QuadPart);
  }
  return GetTickCount();
}

bool inet_file::read_piece(DWORD length) {
  const wininet_api* api = wininet();
  if (!api) return false;
  // A wait that times out may close the request, and on_close_pending() then puts another object
  // in target_. This reference stays valid because the old one is kept in abandoned_, and the
  // guard below still clears its flag there.
  read_target& target = *target_;
  if (length > target.capacity) {
    target.data.reset(new char[length]);
    target.capacity = length;
  }
  target.count = target.offset = 0;
  // Only what has arrived is taken, never waiting for more: a read that
  // waits loses the bytes it holds when it times out, so a slow link would
  // start every retry from the same place. A read that finds nothing waits
  // until data is there (or the answer ends) and then takes it. The waits
  // leave out the answer's status checks, which belong to the send.
  struct in_flight {
    read_target& t;
    ~in_flight() { t.data_in_flight = false; }
  } mark{target};
  target.data_in_flight = true;
  for (int tries = 0; tries < 2; ++tries) {
    target.buffers = INTERNET_BUFFERSA();
    target.buffers.dwStructSize = sizeof(target.buffers);
    target.buffers.lpvBuffer = target.data.get();
    target.buffers.dwBufferLength = length;
    ResetEvent(completion_event());
    if (api->InternetReadFileExA(handle(), &target.buffers, IRF_NO_WAIT, context())) {
      // Capped at the requested length, so that later copies cannot run past the buffer.
      target.count = target.buffers.dwBufferLength < length ? target.buffers.dwBufferLength : length;
      if (target.count > 0) return true;
    } else if (!wininet_async_handle::wait_for_completion(timeout(), completion_event(), false)) {
      return false;
    }
    // Nothing taken: the end of the answer, or data that has just come.
    DWORD available = 0;
    ResetEvent(completion_event());
    if (!api->InternetQueryDataAvailable(handle(), &available, 0, 0)) {
      if (!wininet_async_handle::wait_for_completion(timeout(), completion_event(), false)) return false;
      // The wait tells only that the answer is known; this second call fetches the number.
      if (!api->InternetQueryDataAvailable(handle(), &available, 0, 0)) return false;
    }
    // Success with a count of 0 is how the end of the answer reaches the callers.
    if (available == 0) return true;
  }
  SetLastError(ERROR_INTERNET_INTERNAL_ERROR);
  return false;
}

bool inet_file::fill_target() {
  // The time includes the wait for data, so a stalling link lowers the rate and with it the next
  // piece. Bytes dropped by discard_skipped_prefix() are not measured.
  std::uint64_t start = now_ticks(has_performance_counter_);
  if (!read_piece(piece_)) return false;
  account(target_->count, now_ticks(has_performance_counter_) - start);
  return true;
}

// Suppose 5000 bytes must go and pieces of 4096 and 3000 arrive. The first is dropped whole,
// leaving 904; the second has its offset set to 904, and its other 2096 bytes wait for the reader.
// position_ stays put, as it already counts the dropped bytes.
bool inet_file::discard_skipped_prefix() {
  while (skip_ > 0) {
    read_target& target = *target_;
    if (target.offset == target.count) {
      if (!read_piece(http_rules::max_piece)) return false;
      if (target_->count == 0) {
        SetLastError(ERROR_INTERNET_CONNECTION_ABORTED);
        return false;
      }
      continue;
    }
    DWORD n = target.count - target.offset;
    if (n > skip_) n = skip_;
    target.offset += n;
    skip_ -= n;
  }
  return true;
}

bool inet_file::read_timed(void* buffer, DWORD length, DWORD& count) {
  count = 0;
  if (length == 0) return true;
  if (!discard_skipped_prefix()) return false;
  char* out = static_cast<char*>(buffer);
  DWORD called = GetTickCount();
  while (count < length) {
    if (target_->offset == target_->count) {
      // The caller's length does not limit the piece; what is left over stays in target_ for the
      // next call. Before any measurement the rate is 0, which gives 1500 bytes. On a fast link
      // the pieces then grow to 3000, 6000 and so on up to 256 KB.
      piece_ = http_rules::read_piece_size(piece_, window_.bytes ? transfer_rate() : 0, 0xFFFFFFFFu);
      // `count` still holds what was copied before the failure, and read_with_retries() relies on
      // that to resume.
      if (!fill_target()) return false;
      if (target_->count == 0) {
        // A body that ends before its announced length, or an answer of
        // unknown length that ends before its first byte (the connection
        // closed inside its headers), is a lost connection.
        if ((expected_end_ != 0 && position_ < expected_end_) || (empty_means_cut_ && position_ == body_start_)) {
          SetLastError(ERROR_INTERNET_CONNECTION_ABORTED);
          return false;
        }
        return true;
      }
    }
    read_target& target = *target_;
    DWORD n = target.count - target.offset;
    if (n > length - count) n = length - count;
    std::memcpy(out + count, target.data.get() + target.offset, n);
    target.offset += n;
    count += n;
    position_ += n;
    on_piece_read(n, position_);
    // Each pass copies at least one byte, so leaving here never looks like the end. A short count
    // is therefore normal and only 0 ends the body. The unsigned difference stays right when the
    // tick count wraps.
    if (GetTickCount() - called >= return_interval_ms) break;
  }
  return true;
}

void inet_file::account(DWORD bytes, std::uint64_t elapsed_ticks) {
  if (elapsed_ticks == 0) elapsed_ticks = 5;
  std::uint64_t microseconds = elapsed_ticks * 1000000u / frequency_;
  DWORD ms = DWORD(microseconds / 1000);
  DWORD us = DWORD(microseconds % 1000);
  // Microseconds are carried so that short reads add up: three of 400 us make 1 ms and 200 us
  // rather than 0 ms. Both windows take every read.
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
  // next_window_ has been collecting since the last switch, so its average takes over without
  // starting from nothing, and older traffic drops out. Until the first switch after set_url()
  // both windows hold the same figures.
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
  // The null test matters because ~http_file() closes first and ~inet_file() closes again.
  // set_url() makes a new connection object when the stream is reused.
  if (connection_) connection_->release();
  connection_ = nullptr;
  connection_host_.clear();
  range_start_ = position_ = 0;
  skip_ = expected_end_ = 0;
  drop_read_ahead();
  SetLastError(error);
}

}  // namespace lk

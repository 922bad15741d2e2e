// The HTTP(S) source behind every URL that lk::file and lk::file_lite open:
// a resource read like a file (read, seek, size, date) over asynchronous
// WinINet, waiting on the caller's thread with its messages dispatched.
//
// Contract for the file classes:
//   auto http = std::make_unique<lk::http_file>(L"rido::file", 30000, 0, nullptr, nullptr, 0);
//   if (!http->set_url(url, nullptr, 0x80400100)) -> GetLastError()   (no traffic yet)
//   http->read_with_retries(buf, n, got)  false -> GetLastError(); got may be > 0
//   http->seek(offset, origin)            new position; only moves the next request's start
//   http->get_size()                      bytes from 0 to the end, or -1 (-> GetLastError())
//   http->get_last_modified(filetime)     false -> GetLastError()
//   http->close_source(); then destroy it (delete / unique_ptr; or release() when made with new).
// Every failure leaves a Windows or WinINet error, or 0x8004D3C0 + the HTTP
// status (404 gives 0x8004D554), in the system's last error. All calls come
// from the thread that made the object.
#pragma once
#include <cstdint>

#include "transfer/inet_file.h"

namespace lk {

class http_file : public inet_file {
 public:
  // Opens (or, with WinINet 1.x, shares the process-wide) session; the
  // asynchronous flag is always added to `session_flags`. `timeout_ms`
  // bounds every wait. is_open() tells whether a session was obtained.
  http_file(const wchar_t* agent, DWORD timeout_ms, DWORD access_type, const wchar_t* proxy,
            const wchar_t* proxy_bypass, DWORD session_flags);
  ~http_file() override;

  bool is_open() const { return session_.handle() != nullptr; }
  bool uses_shared_session() const { return uses_shared_session_; }

  // The position after moving by `offset` from origin 0 (begin), 1 (current)
  // or 2 (end). A move to another position closes the request; the next read
  // asks for the bytes from there on. -1 when the end cannot be sized.
  std::int64_t seek(std::int64_t offset, int origin) override;
  // The resource's size: the content length of an answer from the current
  // range start, plus that start when the server honoured it. The answer
  // stays open for the next read; -1 on failure (the request is closed).
  std::int64_t get_size() override;
  // The Last-Modified date; the answer stays open for the next read. False
  // on failure (the request is closed).
  bool get_last_modified(FILETIME& time) override;
  // Releases everything; the shared session goes with its last user.
  void close_source();

  // What the user typed into the internet error dialog, answered by the
  // request (options 28, 29, 43, 44: user name, password, proxy user name,
  // proxy password). False before the first request.
  bool query_credential(DWORD option, stringx& value) const;

  // The last answer's HTTP status, 0 before any.
  DWORD last_status() const { return status_; }

  bool wait_for_completion(DWORD timeout, HANDLE event, bool leave_open_on_timeout) override;

 protected:
  DWORD on_error() override;
  bool check_response() override;
  void on_response_accepted() override;
  bool redirect_location(const stringx& from, stringx& next) override;
  DWORD protocol_request_flags() const override { return INTERNET_FLAG_NO_AUTO_REDIRECT; }

 private:
  void close_request_keeping_error();
  bool query_number(DWORD what, DWORD& value) const;
  stringx query_text(DWORD what) const;

  bool uses_shared_session_ = false;
  bool counted_in_shared_ = false;
  DWORD status_ = 0;
};

}  // namespace lk

// A resource read over WinINet as a stream of bytes: the request with its
// retries through the internet error dialog, the resume of an interrupted
// read at the first byte not yet received, and the rate accounting that
// sizes each read. The protocol's own rules belong to a derived class.
#pragma once
#include <windows.h>
#include <wininet.h>

#include <cstdint>
#include <memory>

#include "foundation/stringx.h"
#include "transfer/inet_session.h"
#include "transfer/wininet_async_handle.h"

namespace lk {

class inet_file : public wininet_async_handle {
 public:
  inet_file();
  ~inet_file() override;

  // Prepares the URL for the next request (no network traffic): installs
  // the status callback, stores the flags and extra headers (may be null)
  // and canonicalises the URL. False (cause in the last error) on failure.
  bool set_url(const wchar_t* url, const wchar_t* extra_headers, DWORD request_flags);

  // Reads up to `length` bytes from the current position, resuming after a
  // failure (a time-out included) with a request from the first byte not
  // yet received. `total` is the bytes stored: 0 only at the end of the
  // resource; fewer than `length` at the end, or when a slow link took
  // longer than return_interval_ms to fill the buffer, so that the caller
  // can show progress and look for a cancel. False (cause in the last
  // error) once retries are exhausted or the error dialog was cancelled;
  // the bytes before the failure stay.
  bool read_with_retries(void* buffer, DWORD length, DWORD& total);
  static const DWORD return_interval_ms = 500;

  // Moves the stream; origin 0 begin, 1 current, 2 end. Returns the new
  // position, -1 on failure.
  virtual std::int64_t seek(std::int64_t offset, int origin) = 0;
  // Size of the resource, -1 on failure (cause in the last error).
  virtual std::int64_t get_size() = 0;
  // Modification date of the resource; false on failure.
  virtual bool get_last_modified(FILETIME& time) = 0;
  // Told after every piece read: its size and the new position.
  virtual void on_piece_read(DWORD bytes, DWORD position) {}

  // Releases the URL, headers, connection and request.
  void close_source();

  // Sends the request, or only reports the open one unless `resend`;
  // follows redirects up to http_rules::max_redirects.
  bool send_request(bool resend);
  // send_request, retried through on_error up to the retry limit.
  bool open_with_retries();
  // Reads up to `length` bytes with the timeout; `count` is the bytes read
  // (fewer once return_interval_ms has passed).
  bool read_timed(void* buffer, DWORD length, DWORD& count);
  // Bytes per second measured in the current window.
  DWORD transfer_rate();

  DWORD position() const { return position_; }
  DWORD range_start() const { return range_start_; }
  DWORD request_flags() const { return request_flags_; }
  const stringx& url() const { return url_; }
  void set_retry_limit(DWORD limit) { retry_limit_ = limit; }
  void set_owner_window(HWND owner) { owner_ = owner; }

  // Process-wide: false in silent and automatic runs. Then no internet error
  // dialog is shown (failures are retried up to the limit and then fail)
  // and autodial never asks the user. Certificate failures are never offered
  // to the dialog: a server the system does not trust fails the request.
  static void set_dialogs_allowed(bool allowed);
  static bool dialogs_allowed();

 protected:
  // Answers a failure: 0x2F00 (ERROR_INTERNET_FORCE_RETRY) to try again,
  // anything else to give up.
  virtual DWORD on_error();
  // Whether the answer to the request is one to read.
  virtual bool check_response() { return true; }
  // Called once an answer has been accepted, before its body is read.
  virtual void on_response_accepted() {}
  // After an accepted answer to a request for `from`: true when it is a
  // redirect, with the absolute URL to go to in `next` (empty when the
  // answer's target cannot be made absolute).
  virtual bool redirect_location(const stringx& /*from*/, stringx& /*next*/) { return false; }
  // Flags every request of this protocol adds to the caller's.
  virtual DWORD protocol_request_flags() const { return 0; }
  // Opens (and for secure requests sends) the request; null on failure or
  // when the call went asynchronous (last error ERROR_IO_PENDING).
  void on_close_pending() override;
  virtual HINTERNET open_request(HINTERNET session, const wchar_t* url, const wchar_t* headers,
                                 DWORD headers_length, DWORD flags, DWORD_PTR context);

  // The body's first bytes to drop (a server that ignored the Range header),
  // the stream offset where the body ends (0 when unknown) and whether an
  // answer that ends before its first byte was cut (its length unknown: the
  // connection closed inside the headers).
  void set_body_frame(DWORD skip, DWORD end, bool empty_means_cut) {
    skip_ = skip;
    expected_end_ = end;
    empty_means_cut_ = empty_means_cut;
    body_start_ = position_;
  }
  void set_range_start(DWORD start) { range_start_ = position_ = start; }
  // The error dialog's parent: the one set, else the desktop, asked only
  // when a dialog is due (under Wine the desktop window opens the display).
  HWND owner() const { return owner_ ? owner_ : GetDesktopWindow(); }
  DWORD autodial_flags_ = INTERNET_AUTODIAL_FORCE_ONLINE;

  inet_session session_;

 private:
  bool connect_explicitly(const URL_COMPONENTSW& parts, DWORD service);
  bool ask_for_connection();
  bool issue_request(const stringx& url, bool resend);
  bool discard_skipped_prefix();
  bool read_piece(DWORD length);
  bool fill_target();
  void drop_read_ahead();
  void account(DWORD bytes, std::uint64_t elapsed_ticks);

  struct rate_window {
    DWORD bytes = 0, microseconds = 0, milliseconds = 0;
  };

  stringx url_;
  stringx extra_headers_;
  bool has_extra_headers_ = false;
  stringx header_buffer_;
  DWORD range_start_ = 0;
  DWORD position_ = 0;
  DWORD request_flags_ = 0;
  rate_window window_, next_window_;
  DWORD window_tick_ = 0;
  DWORD retry_limit_ = 5;
  DWORD attempt_ = 0;
  HWND owner_ = nullptr;
  std::uint64_t frequency_ = 1000;
  bool has_performance_counter_ = false;
  wininet_async_handle* connection_ = nullptr;
  stringx connection_host_;
  DWORD skip_ = 0;
  DWORD expected_end_ = 0;
  bool empty_means_cut_ = false;
  DWORD body_start_ = 0;
  DWORD piece_ = 0;  // the last read's size
  bool accepted_ = false;  // the open request's answer passed check_response
  // WinINet completes an asynchronous read into a target after the call has
  // returned, so targets live with the object rather than with the caller;
  // one that a handle left pending may still write into is kept aside.
  // Bytes read ahead of the caller stay here until asked for; they belong
  // to the open answer and go with it.
  struct read_target {
    std::unique_ptr<char[]> data;
    DWORD capacity = 0;
    DWORD count = 0;   // bytes in data
    DWORD offset = 0;  // bytes of them already handed over
    bool data_in_flight = false;  // a read may still write into data
    INTERNET_BUFFERSA buffers = {};
    std::unique_ptr<read_target> next_abandoned;  // the one kept aside before it
  };
  std::unique_ptr<read_target> target_{new read_target};
  std::unique_ptr<read_target> abandoned_;  // the last kept aside, then the earlier ones
};

}  // namespace lk

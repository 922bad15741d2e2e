// What the file classes need from the HTTP client (lk::http_file) for an
// http(s) name: a stream with read, seek, size and date. Kept narrow so that
// lk::file and lk::file_lite do not depend on how the client is built.
#pragma once
#include <windows.h>

#include <memory>

#include "foundation/stringx.h"

namespace lk {

class http_stream {
 public:
  virtual ~http_stream() {}
  // Reads up to `length` bytes, resuming and retrying as the client does;
  // *total receives the bytes stored. False leaves the cause in GetLastError.
  virtual bool read_with_retries(void* buffer, DWORD length, DWORD* total) = 0;
  // Origin 0 begin, 1 current, 2 end; returns the new position. No traffic.
  virtual long seek(long offset, int origin) = 0;
  // Content length plus the range start, or -1.
  virtual long get_size() = 0;
  virtual bool get_last_modified(FILETIME* time) = 0;
  // What the user entered in the internet error dialog (options 28, 29, 43,
  // 44: user name, password, proxy user name, proxy password); false before
  // the first request.
  virtual bool query_credential(DWORD option, stringx& value) const = 0;
};

// Request flags the file classes pass: reload, keep connection, no cache,
// and no copy in the user's internet cache (nobody reads a setup's files
// from there, and a large prerequisite would stay there twice).
const DWORD http_request_flags = 0x80400100 | 0x04000000;

// Prepares a source for `url` (no network traffic yet). Null when the URL
// cannot be prepared; the cause is in GetLastError.
std::unique_ptr<http_stream> open_http_stream(const wchar_t* agent, const stringx& url, const wchar_t* extra_headers);

}  // namespace lk

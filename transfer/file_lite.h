// lk::file_lite: the non-throwing file for the extractor and the copy paths;
// local paths and http(s) URLs. Failures return -1 or false and leave the
// cause in GetLastError.
#pragma once
#include <windows.h>

#include <memory>

#include "foundation/scoped_handles.h"
#include "transfer/http_stream.h"
#include "transfer/zpath.h"

namespace lk {

class file_lite {
 public:
  file_lite() {}
  virtual ~file_lite() { close(); }
  file_lite(const file_lite&) = delete;
  file_lite& operator=(const file_lite&) = delete;

  // Read access and read sharing for a local name; an http(s) name is
  // prepared as a URL with the extra request headers (may be null).
  bool open_read(const zpath& name, const wchar_t* extra_headers = nullptr);
  // Write access and read sharing, up to 4 attempts 500 ms apart (a file
  // held open by someone else is often released shortly). http(s) fails.
  bool open_write(const zpath& name, DWORD disposition);
  int read(void* buffer, DWORD count);
  int write(const void* buffer, DWORD count);
  // Origin FILE_BEGIN, FILE_CURRENT or FILE_END; the result is not reported.
  void seek(LONG offset, DWORD origin);
  void close();

  const zpath& name() const { return name_; }
  HANDLE handle() const { return handle_.valid() ? handle_.get() : INVALID_HANDLE_VALUE; }

 private:
  scoped_file_handle handle_;
  zpath name_;
  std::unique_ptr<http_stream> source_;
};

}  // namespace lk

// The seam through which the file-system helpers read internet URLs: the
// media-file layer installs an opener at start-up; until then (and in
// programs without that layer) every URL fails to open.
#pragma once
#include <windows.h>

#include <cstdint>
#include <memory>

#include "foundation/stringx.h"

namespace lk {

// A URL opened for reading. Failures throw lk::win32_exception or one of its
// subclasses (lk::internet_file_exception for HTTP errors).
class url_source {
 public:
  virtual ~url_source() {}
  // Up to count bytes into buffer; 0 at the end.
  virtual unsigned read(void* buffer, unsigned count) = 0;
  // The size in bytes; throws when the server does not say.
  virtual std::uint64_t size() = 0;
  // The last-write time the server reports; throws lk::file_exception when
  // it reports none.
  virtual FILETIME last_write_time() = 0;
};

// Opens url for reading into *source. Returns 0, or a Windows error code
// (also left as the thread's last error) with *source left empty; may throw
// lk::internet_file_exception, e.g. for an HTTP status.
typedef unsigned long (*url_opener)(const stringx& url, std::unique_ptr<url_source>* source);

// Installs (or, with null, removes) the process-wide opener.
void set_url_opener(url_opener opener);

// Opens through the installed opener; ERROR_NOT_SUPPORTED without one.
unsigned long open_url_source(const stringx& url, std::unique_ptr<url_source>* source);

// The names the opener serves: "http://", "https://" or "ftp://" followed by
// at least one character (any case).
bool is_internet_url_name(const stringx& name);

}  // namespace lk

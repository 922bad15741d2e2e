// lk::file: one file class for local paths and http(s) URLs, with the text
// code page found from a byte-order mark. Everything but open throws the
// file exceptions on failure; open returns the system error.
#pragma once
#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/exceptions.h"
#include "foundation/stringx.h"
#include "transfer/http_stream.h"

namespace lk {

class file {
 public:
  enum origin { begin = FILE_BEGIN, current = FILE_CURRENT, end = FILE_END };

  file() {}
  virtual ~file();
  file(const file&) = delete;
  file& operator=(const file&) = delete;

  // Closes what is open, then opens `name`: "http://" or "https://" (any
  // case) as a URL (no traffic until the first read, size or date query),
  // anything else as a local file with CreateFile's arguments. Detects a
  // byte-order mark on a local file and leaves the position at 0.
  // Returns 0 or the system error; never throws.
  DWORD open(const stringx& name, DWORD access = GENERIC_READ, DWORD share = FILE_SHARE_READ,
             DWORD flags_and_attributes = FILE_ATTRIBUTE_NORMAL, DWORD disposition = OPEN_EXISTING,
             SECURITY_ATTRIBUTES* security = nullptr, HANDLE template_file = nullptr);
  bool is_open() const { return handle_ != INVALID_HANDLE_VALUE || source_ != nullptr; }

  // Bytes read, 0 at the end. A count of -1 means 1. Throws on failure
  // (internet_file_exception for a URL).
  DWORD read(void* buffer, DWORD count = DWORD(-1));
  // New position (low 32 bits; *high receives the rest when given).
  DWORD seek(LONG distance, origin from, LONG* high = nullptr);
  DWORD get_size(DWORD* high = nullptr);
  // Bytes written; a count of -1 means 1 (write) or 4 (write_value).
  DWORD write(const void* buffer, DWORD count = DWORD(-1));
  DWORD write_value(const void* buffer, DWORD count = DWORD(-1));
  // The text in the file's code page, without terminator and without a mark.
  DWORD write_text(const stringx& text);

  // The whole file with two zero bytes after it; returns the bytes read
  // (0 for an empty file, with the buffer left as it was).
  DWORD read_all_bytes(std::vector<std::uint8_t>& bytes);
  // The text after the mark, decoded by the code page and appended to `text`.
  // Returns bytes for 1200/1201, characters otherwise.
  int read_all_text(stringx& text);

  // Refused (false) when the file carries a mark of a Unicode code page.
  bool set_code_page(unsigned code_page);
  unsigned code_page() const { return code_page_; }
  bool has_bom() const { return has_bom_; }
  bool is_unicode_code_page() const;
  // 3 for UTF-8, 2 for UTF-16, 0 without a mark.
  int bom_length() const;

  void set_file_time(const FILETIME* last_write, const FILETIME* creation = nullptr,
                     const FILETIME* last_access = nullptr);
  // Releases the URL source and closes the handle (a failed close throws).
  void close();

  const stringx& name() const { return name_; }
  HANDLE handle() const { return handle_; }
  http_stream* http_source() const { return source_.get(); }

 private:
  void detect_bom();
  [[noreturn]] void fail() const;

  HANDLE handle_ = INVALID_HANDLE_VALUE;
  std::unique_ptr<http_stream> source_;
  stringx name_;
  unsigned code_page_ = 0;
  bool has_bom_ = false;
};

}  // namespace lk

// Test double for the media layer's URL opener (the HTTP client is not part
// of these tests): each open does what scripted_url::current says.
#pragma once
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/exceptions.h"
#include "foundation/url_source.h"

namespace {

// Stands in for the media layer's opener: what the next open does.
struct scripted_url {
  unsigned long open_error = 0;  // returned by the open
  long open_throws = 0;          // thrown by the open as an internet_file_exception
  std::string body;
  long read_fails = 0;           // thrown by the read after the first block
  static scripted_url current;
};
scripted_url scripted_url::current;

class scripted_source : public lk::url_source {
 public:
  explicit scripted_source(std::string body, long read_fails) : body_(std::move(body)), read_fails_(read_fails) {}
  unsigned read(void* buffer, unsigned count) override {
    if (read_fails_ && pos_ > 0) throw lk::internet_file_exception(stringx(L"http://test/"), read_fails_);
    unsigned n = unsigned(std::min<std::size_t>(count, body_.size() - pos_));
    std::memcpy(buffer, body_.data() + pos_, n);
    pos_ += n;
    return n;
  }
  std::uint64_t size() override { return body_.size(); }
  FILETIME last_write_time() override { throw lk::internet_file_exception(stringx(L"http://test/"), 12150); }

 private:
  std::string body_;
  long read_fails_;
  std::size_t pos_ = 0;
};

unsigned long scripted_opener(const stringx& url, std::unique_ptr<lk::url_source>* source) {
  const scripted_url& s = scripted_url::current;
  if (s.open_throws) throw lk::internet_file_exception(url, s.open_throws);
  if (s.open_error) {
    SetLastError(s.open_error);
    return s.open_error;
  }
  source->reset(new scripted_source(s.body, s.read_fails));
  return 0;
}

// Installs the scripted opener for one scope.
struct scripted_opener_scope {
  scripted_opener_scope() { lk::set_url_opener(&scripted_opener); }
  ~scripted_opener_scope() { lk::set_url_opener(nullptr); }
};

}  // namespace

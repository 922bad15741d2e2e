// The HTTP side of the file classes: an lk::http_file prepared with the
// parameters every file source uses (30 s time-out, the system's proxy
// settings, reload + keep connection + no cache). No traffic until the
// first read, size or date query.
#include "transfer/http_stream.h"

#include "transfer/http_file.h"

namespace lk {
namespace {

class http_file_stream : public http_stream {
 public:
  explicit http_file_stream(const wchar_t* agent) : http_(agent, 30000, 0, nullptr, nullptr, 0) {}
  ~http_file_stream() override { http_.close_source(); }

  bool prepare(const stringx& url, const wchar_t* extra_headers) {
    if (!http_.is_open()) {
      if (GetLastError() == 0) SetLastError(ERROR_INTERNET_INTERNAL_ERROR);
      return false;
    }
    return http_.set_url(url.c_str(), extra_headers, http_request_flags);
  }
  bool read_with_retries(void* buffer, DWORD length, DWORD* total) override {
    *total = 0;
    return http_.read_with_retries(buffer, length, *total);
  }
  long seek(long offset, int origin) override { return long(http_.seek(offset, origin)); }
  long get_size() override {
    std::int64_t size = http_.get_size();
    return size < 0 || size > 0x7FFFFFFF ? -1 : long(size);
  }
  bool get_last_modified(FILETIME* time) override { return http_.get_last_modified(*time); }
  bool query_credential(DWORD option, stringx& value) const override { return http_.query_credential(option, value); }

 private:
  http_file http_;
};

}  // namespace

std::unique_ptr<http_stream> open_http_stream(const wchar_t* agent, const stringx& url, const wchar_t* extra_headers) {
  std::unique_ptr<http_file_stream> s(new http_file_stream(agent));
  if (!s->prepare(url, extra_headers)) return nullptr;
  return s;
}

}  // namespace lk

// The URL opener of the file-system helpers, served by lk::file: an http(s)
// name goes to the HTTP client; any other name (ftp included) is tried as a
// local path and fails there, as the file class does.
#include "transfer/media_seams.h"

#include <memory>

#include "foundation/url_source.h"
#include "transfer/file.h"

namespace lk {
namespace {

class media_url_source : public url_source {
 public:
  DWORD open(const stringx& url) { return file_.open(url); }
  unsigned read(void* buffer, unsigned count) override { return file_.read(buffer, count); }
  std::uint64_t size() override {
    DWORD high = 0;
    DWORD low = file_.get_size(&high);
    return (std::uint64_t(high) << 32) | low;
  }
  FILETIME last_write_time() override {
    FILETIME t = {};
    const bool known = file_.http_source() ? file_.http_source()->get_last_modified(&t)
                                           : GetFileTime(file_.handle(), nullptr, nullptr, &t) != FALSE;
    if (!known) throw file_exception(file_.name(), long(GetLastError()));
    return t;
  }

 private:
  file file_;
};

unsigned long open_with_media_file(const stringx& url, std::unique_ptr<url_source>* source) {
  std::unique_ptr<media_url_source> s(new media_url_source);
  DWORD error = s->open(url);
  if (error) {
    SetLastError(error);
    return error;
  }
  *source = std::move(s);
  return 0;
}

}  // namespace

void install_media_seams() { set_url_opener(&open_with_media_file); }

}  // namespace lk

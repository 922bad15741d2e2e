// Storage of the URL opener that the media-file layer installs.
#include "foundation/url_source.h"

namespace lk {
namespace {
// Holds the process-wide opener to which open_url_source forwards; while it is null, opening fails
// with an error code instead of a call.
url_opener installed_opener = nullptr;

bool has_scheme(const stringx& name, const wchar_t* scheme) {
  return name.starts_with(scheme) && name.length() > int(wlen(scheme));
}
}  // namespace

void set_url_opener(url_opener opener) { installed_opener = opener; }

unsigned long open_url_source(const stringx& url, std::unique_ptr<url_source>* source) {
  // Emptied first, so an early failure leaves no earlier source behind.
  source->reset();
  if (!installed_opener) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return ERROR_NOT_SUPPORTED;
  }
  return installed_opener(url, source);
}

bool is_internet_url_name(const stringx& name) {
  return has_scheme(name, L"http://") || has_scheme(name, L"https://") || has_scheme(name, L"ftp://");
}

}  // namespace lk

// The HTTP side of the file classes. The WinINet client is not part of this
// build yet, so an http(s) name is refused with ERROR_NOT_SUPPORTED instead
// of being tried as a local path.
#include "transfer/url_source.h"

namespace lk {

std::unique_ptr<url_source> open_url_source(const wchar_t*, const stringx&, const wchar_t*) {
  SetLastError(ERROR_NOT_SUPPORTED);
  return nullptr;
}

}  // namespace lk

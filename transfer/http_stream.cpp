// The HTTP side of the file classes. The WinINet client is not part of this
// build yet, so an http(s) name is refused with ERROR_NOT_SUPPORTED instead
// of being tried as a local path.
#include "transfer/http_stream.h"

namespace lk {

std::unique_ptr<http_stream> open_http_stream(const wchar_t*, const stringx&, const wchar_t*) {
  SetLastError(ERROR_NOT_SUPPORTED);
  return nullptr;
}

}  // namespace lk

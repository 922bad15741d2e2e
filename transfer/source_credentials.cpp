// Credentials read back from the HTTP client's request for a source.
#include "transfer/source_credentials.h"

#include <windows.h>
#include <wininet.h>

#include "foundation/exceptions.h"
#include "transfer/file.h"
#include "transfer/source_names.h"

namespace lk {

source_credentials read_source_credentials(const stringx& url) {
  source_credentials c;
  if (!is_internet_url(url)) return c;
  try {
    file f;
    if (f.open(url) != 0 || !f.http_source()) return c;
    const http_stream& source = *f.http_source();
    source.query_credential(INTERNET_OPTION_USERNAME, c.user);
    source.query_credential(INTERNET_OPTION_PASSWORD, c.password);
    source.query_credential(INTERNET_OPTION_PROXY_USERNAME, c.proxy_user);
    source.query_credential(INTERNET_OPTION_PROXY_PASSWORD, c.proxy_password);
  } catch (...) {
    // Credentials are a convenience for the engine; without them it asks.
  }
  return c;
}

}  // namespace lk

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
    static const struct {
      DWORD option;
      stringx source_credentials::*field;
    } fields[] = {{INTERNET_OPTION_USERNAME, &source_credentials::user},
                  {INTERNET_OPTION_PASSWORD, &source_credentials::password},
                  {INTERNET_OPTION_PROXY_USERNAME, &source_credentials::proxy_user},
                  {INTERNET_OPTION_PROXY_PASSWORD, &source_credentials::proxy_password}};
    const http_stream& source = *f.http_source();
    for (const auto& field : fields) source.query_credential(field.option, c.*field.field);
  } catch (...) {
    // Credentials are a convenience for the engine; without them it asks.
  }
  return c;
}

}  // namespace lk

// The credentials a user entered for an internet source (the internet
// error dialog's user name and password, for the server and the proxy),
// read back so that the engine can open the package header with them.
#pragma once
#include "foundation/stringx.h"

namespace lk {

// Never traced or logged; used only to open the package header.
struct source_credentials {
  stringx user, password, proxy_user, proxy_password;
};

// The credentials of a request for url; all empty for a name that is no
// internet URL, before any request, or when the client cannot say.
source_credentials read_source_credentials(const stringx& url);

}  // namespace lk

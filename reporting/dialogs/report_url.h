// The address the error dialog's Report button opens: the package's
// template filled with the codes and the percent-encoded error text. Pure
// code (the host build checks it under the sanitizers). The template comes
// from setup.ini, so it never acts as a printf format and the result is
// opened only when it is a web address.
#pragma once
#include <cstdint>

#include "foundation/stringx.h"

// The UTF-8 bytes of `text`, every byte outside RFC 3986's unreserved
// characters (A-Z a-z 0-9 - . _ ~) written as %XX (upper-case hex digits).
stringx percent_encode(const stringx& text);

// The template's placeholders, in order, filled with the decimal result
// code, the hexadecimal first error code and the encoded error text (other
// or further placeholders insert nothing); then every character that may
// never stand in an address (blanks, quotes, <>\^`{|}, controls, non-ASCII)
// percent-encoded as well, so that the address stays one word.
stringx report_url(const stringx& url_template, std::int32_t result_code, std::int32_t first_error_code,
                   const stringx& error_info);

// True for an address "http://" or "https://" (any case) followed by a host.
bool is_web_url(const stringx& url);

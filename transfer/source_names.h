// How the launcher recognises and converts the names of its sources: URL
// scheme tests, file:// to path conversion, quoting. Pure text work, all
// comparisons ignore the case of ASCII letters.
#pragma once
#include "foundation/stringx.h"
#include "transfer/zpath.h"

namespace lk {

// Each is true when the text begins with its scheme and has more after it.
bool is_file_url(const stringx& s);
bool is_ftp_url(const stringx& s);
bool is_http_url(const stringx& s);
bool is_https_url(const stringx& s);
bool is_internet_url(const stringx& s);
// "http://" or "https://" at the start, with nothing required after it:
// the names that the file classes fetch over HTTP.
bool names_http_source(const stringx& s);

// file:///C|/Setup%20Files/x -> C:\Setup Files\x; file://server/share ->
// \\server\share. Only "%20" is decoded. Other text is returned unchanged.
stringx file_url_to_path(const stringx& s);
// With only_if_space, text without a blank is returned unchanged. Escaped
// form: \" at both ends, always; plain form: a double quote at each end
// where there is none.
stringx quote(const stringx& s, bool only_if_space = false, bool escaped = false);
// One leading and one trailing double quote removed where present.
stringx unquote(const stringx& s);
// One leading '{' and one trailing '}' removed where present.
stringx strip_braces(const stringx& s);

}  // namespace lk

// The text forms of lkpack trace-decode: a decoded record as one escaped
// line, the CR LF lines of the trace as the platform's own, and Windows-1252
// text as UTF-8. Portable C++.
#pragma once
#include <string>

#include "reporting/trace_format.h"

namespace lkpack {

// Windows-1252 to UTF-8, for traces written on Western systems.
std::string from_cp1252(const std::string& in);
// CR LF becomes LF (stdout is in text mode); a lone CR stays.
std::string as_lines(const std::string& text);
// "offset TAB length TAB payload" with every control character escaped
// (\r, \n, \t, \\, \xNN), ending in a line feed.
std::string describe(const lk::trace_format::record& r);

}  // namespace lkpack

// Source-name tests and conversions.
#include "transfer/source_names.h"

#include "transfer/url_schemes.h"

namespace lk {
namespace {
template <int N>
bool has_scheme(const stringx& s, const wchar_t (&scheme)[N]) {
  return s.length() > url_schemes::prefix_length(scheme) && s.starts_with(scheme);
}
stringx strip_pair(const stringx& s, wchar_t first, wchar_t last) {
  const int from = !s.empty() && s[0] == first ? 1 : 0;
  int to = s.length();
  if (to > from && s[to - 1] == last) --to;
  return s.substr(from, to - from);
}
}  // namespace

bool is_file_url(const stringx& s) { return has_scheme(s, url_schemes::file); }
bool is_ftp_url(const stringx& s) { return has_scheme(s, url_schemes::ftp); }
bool is_http_url(const stringx& s) { return has_scheme(s, url_schemes::http); }
bool is_https_url(const stringx& s) { return has_scheme(s, url_schemes::https); }
bool is_internet_url(const stringx& s) { return is_http_url(s) || is_ftp_url(s) || is_https_url(s); }
bool names_http_source(const stringx& s) {
  return s.starts_with(url_schemes::http) || s.starts_with(url_schemes::https);
}

stringx file_url_to_path(const stringx& s) {
  if (!is_file_url(s)) return s;
  // The text after the scheme without the slashes and backslashes at its ends.
  int from = url_schemes::prefix_length(url_schemes::file), to = s.length();
  while (from < to && (s[from] == L'/' || s[from] == L'\\')) ++from;
  while (to > from && (s[to - 1] == L'/' || s[to - 1] == L'\\')) --to;
  stringx p = s.substr(from, to - from);
  if (p.length() >= 2 && p[1] == L'|') p[1] = L':';
  if (p.length() < 2 || p[1] != L':') p.insert(0, L"\\\\");
  p.replace_all(L"%20", L" ");
  p.replace_all(L"/", L"\\");
  return p;
}

stringx quote(const stringx& s, bool only_if_space, bool escaped) {
  if (only_if_space && s.find(L' ') < 0) return s;
  if (escaped) return stringx(L"\\\"") + s + L"\\\"";
  stringx r(s);
  if (r.empty() || r[0] != L'"') r.insert(0, 1, L'"');
  // The length test covers a text of one quote, which would otherwise serve as both opening and
  // closing mark; it becomes two quotes, as does empty text.
  if (r.length() < 2 || r.back() != L'"') r.push_back(L'"');
  return r;
}

stringx unquote(const stringx& s) { return strip_pair(s, L'"', L'"'); }
stringx strip_braces(const stringx& s) { return strip_pair(s, L'{', L'}'); }

}  // namespace lk

// Decomposition of paths and URLs. Every operation keeps the thread's last
// error, like the string it is built on.
#include "transfer/zpath.h"

#include "transfer/url_schemes.h"

namespace {
// Splits a path or URL by scanning for separators. The root is found first, the directory is cut
// at the last separator unless that one lies inside the root, and file name and extension are
// measured from the directory's length. Each piece is a position and count into the string, so it
// is usable only while that string lives unchanged.
bool is_sep(wchar_t c) { return c == L'\\' || c == L'/'; }
}  // namespace

bool zpath::is_unc() const {
  zString::error_scope s;
  return length() > 2 && (*this)[0] == L'\\' && (*this)[1] == L'\\';
}

int zpath::scheme_length() const {
  zString::error_scope s;
  if (empty()) return -1;
  using namespace lk::url_schemes;
  static const struct {
    const wchar_t* prefix;
    int length;
  } schemes[] = {// tested in this order
                 {http, prefix_length(http)},
                 {ftp, prefix_length(ftp)},
                 {https, prefix_length(https)},
                 {file, prefix_length(file)}};
  for (const auto& scheme : schemes)
    if (starts_with(scheme.prefix)) return scheme.length;
  return 0;
}

zpath::_substr_ref zpath::root(bool with_scheme) const {
  zString::error_scope s;
  const int n = length();
  if (is_unc()) {
    int seen = 0;
    // In \\server\share\dir the separators at 8 and 14 are counted, so the root is the first 14
    // characters, \\server\share.
    for (int i = 2; i < n; ++i)
      if (is_sep((*this)[i]) && ++seen == 2) return _substr_ref(*this, 0, i);
    return _substr_ref(*this, 0, n);
  }
  const int scheme = scheme_length();
  if (scheme > 0) {
    int end = scheme;
    while (end < n && !is_sep((*this)[end])) ++end;
    return with_scheme ? _substr_ref(*this, 0, end) : _substr_ref(*this, scheme, end - scheme);
  }
  if (n >= 2 && (*this)[1] == L':') return _substr_ref(*this, 0, 2);
  return _substr_ref(*this, 0, 0);
}

zpath::_substr_ref zpath::directory() const {
  zString::error_scope s;
  int last = -1;
  for (int i = length() - 1; i >= 0 && last < 0; --i)
    if (is_sep((*this)[i])) last = i;
  // C:file has no separator, so its directory is C: and its file name is file.
  if (last < 0 || last < root(false).length()) return root(true);
  return _substr_ref(*this, 0, last + 1);
}

zpath::_substr_ref zpath::file_name() const {
  zString::error_scope s;
  const int dir = directory().length();
  return _substr_ref(*this, dir, length() - dir);
}

zpath::_substr_ref zpath::extension(bool without_dot) const {
  zString::error_scope s;
  const int dot = rfind(L'.');
  // In a.b\c the dot at 1 lies inside the directory of length 4, so the extension is empty and
  // sits at the end of the text.
  if (dot < 0 || dot < directory().length()) return _substr_ref(*this, length(), 0);
  const int from = without_dot ? dot + 1 : dot;
  return _substr_ref(*this, from, length() - from);
}

zpath& zpath::strip_trailing_separator() {
  zString::error_scope s;
  if (!empty() && is_sep(back())) pop_back();
  return *this;
}

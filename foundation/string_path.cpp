// Path operations on the launcher's string: roots, folders, names,
// extensions, joins and normalisation. Pure text work, no file-system access.
#include "foundation/stringx.h"

template <class T>
bool _stringx<T>::is_unc_path() const noexcept {
  return length() > 2 && (*this)[0] == L'\\' && (*this)[1] == L'\\';
}

namespace {

// The parts of a path as lengths of its text, so that no part is built as a
// string only to be measured. Backslashes and dots fold to themselves, so
// plain comparisons find them as the case-insensitive searches do.
int first_of(const wchar_t* p, int n, wchar_t c, int from) {
  for (int i = from; i < n; ++i)
    if (p[i] == c) return i;
  return -1;
}

int last_of(const wchar_t* p, int n, wchar_t c) {
  while (n-- > 0)
    if (p[n] == c) return n;
  return -1;
}

// \\server\share of a UNC path (the whole text when no backslash follows the
// share name), X: when the second character is a colon, else nothing.
int root_length(const wchar_t* p, int n) {
  if (n > 2 && p[0] == L'\\' && p[1] == L'\\') {
    const int server_end = first_of(p, n, L'\\', 2);
    const int share_end = server_end < 0 ? -1 : first_of(p, n, L'\\', server_end + 1);
    return share_end < 0 ? n : share_end;
  }
  return n >= 2 && p[1] == L':' ? 2 : 0;
}

// Up to and including the last backslash, or the root when there is none
// after it; without the flag, the backslash goes when more than the root
// and it remain.
int directory_length(const wchar_t* p, int n, bool keep_trailing_backslash) {
  const int root = root_length(p, n);
  const int last = last_of(p, n, L'\\');
  if (last < root) return root;
  const int length = last + 1;
  return !keep_trailing_backslash && length > root + 1 ? length - 1 : length;
}

// From the last dot to the end when that dot lies after the directory part.
int extension_length(const wchar_t* p, int n) {
  const int dot = last_of(p, n, L'.');
  return dot < 0 || dot < directory_length(p, n, true) ? 0 : n - dot;
}

}  // namespace

// The parts are built by the constructors, which keep the last error
// themselves, and erasing never allocates: no error scope is needed but
// where a string grows.
template <class T>
_stringx<T> _stringx<T>::path_root(bool trailing_backslash) const {
  _stringx root(base::data(), std::size_t(root_length(base::data(), length())));
  if (trailing_backslash && !root.empty()) root.add_backslash();
  return root;
}

template <class T>
_stringx<T> _stringx<T>::path_directory(bool keep_trailing_backslash, bool drop_root) const {
  const wchar_t* p = base::data();
  const int n = length(), end = directory_length(p, n, keep_trailing_backslash);
  int from = drop_root ? root_length(p, n) : 0;
  if (from > end) from = end;
  return _stringx(p + from, std::size_t(end - from));
}

template <class T>
_stringx<T> _stringx<T>::path_file_name(bool without_extension) const {
  const wchar_t* p = base::data();
  const int n = length(), from = directory_length(p, n, true);
  int count = n - from;
  if (without_extension) count -= extension_length(p + from, count);
  return _stringx(p + from, std::size_t(count));
}

template <class T>
_stringx<T> _stringx<T>::path_extension() const {
  const int n = length(), count = extension_length(base::data(), n);
  return _stringx(base::data() + (n - count), std::size_t(count));
}

template <class T>
_stringx<T> _stringx<T>::change_extension(const wchar_t* extension) const {
  zString::error_scope s;
  // The directory and the file name without its extension: the text up to
  // the name's own extension.
  const wchar_t* p = base::data();
  const int n = length(), name = directory_length(p, n, true);
  _stringx r(p, std::size_t(n - extension_length(p + name, n - name)));
  if (extension && *extension) {
    r.push_back(L'.');
    r.append(extension);
  }
  return r;
}

template <class T>
_stringx<T>& _stringx<T>::append_path(const wchar_t* component) {
  zString::error_scope s;
  const wchar_t* c = component ? component : L"";
  if (!*c) return *this;
  bool ends_sep = !base::empty() && (base::back() == L'\\' || base::back() == L'/');
  bool starts_sep = *c == L'\\' || *c == L'/';
  if (ends_sep) {
    // Drops one leading separator, so "a\" and "\b" join as "a\b".
    if (starts_sep) ++c;
  } else if (!base::empty() && !starts_sep) {
    base::push_back(L'\\');
  }
  base::append(c);
  return *this;
}

template <class T>
_stringx<T>& _stringx<T>::strip_quotes() noexcept {
  if (!base::empty() && base::front() == L'"') base::erase(0, 1);
  if (!base::empty() && base::back() == L'"') base::pop_back();
  return *this;
}

template <class T>
_stringx<T>& _stringx<T>::quote_if_spaced() {
  zString::error_scope s;
  if (find(L' ') < 0) return *this;
  if (base::empty() || base::front() != L'"') base::insert(base::begin(), L'"');
  if (base::size() < 2 || base::back() != L'"') base::push_back(L'"');
  return *this;
}

template <class T>
_stringx<T> _stringx<T>::normalize_path() const {
  zString::error_scope s;
  _stringx r(*this);
  const bool quoted = r.length() >= 2 && r.front() == L'"' && r.back() == L'"';
  if (quoted) {
    r.pop_back();
    r.erase(0, 1);
  }
  r.trim(L"\r\n\t ");
  // The characters a name may not hold go, but for a drive colon.
  int kept = 0;
  for (int i = 0; i < r.length(); ++i) {
    const wchar_t c = r[std::size_t(i)];
    const bool forbidden = c == L':' || c == L'*' || c == L'?' || c == L'"' || c == L'<' || c == L'>' || c == L'|';
    if (!forbidden || (c == L':' && i <= 1)) r[std::size_t(kept++)] = c;
  }
  r.resize(std::size_t(kept));
  if (quoted) r.quote_if_spaced();
  // Collapse runs of separators from position 2 on (3 after an opening
  // quote), so the two backslashes of a UNC prefix stay.
  const int start = (!r.empty() && r.front() == L'"') ? 3 : 2;
  kept = 0;
  wchar_t previous = 0;
  for (int i = 0; i < r.length(); ++i) {
    const wchar_t c = r[std::size_t(i)];
    const bool run = (c == L'\\' || c == L'/') && (previous == L'\\' || previous == L'/') && i - 1 >= start;
    previous = c;
    if (!run) r[std::size_t(kept++)] = c;
  }
  r.resize(std::size_t(kept));
  return r;
}

template bool _stringx<lk::char_traitsi>::is_unc_path() const noexcept;
template _stringx<lk::char_traitsi> _stringx<lk::char_traitsi>::path_root(bool) const;
template _stringx<lk::char_traitsi> _stringx<lk::char_traitsi>::path_directory(bool, bool) const;
template _stringx<lk::char_traitsi> _stringx<lk::char_traitsi>::path_file_name(bool) const;
template _stringx<lk::char_traitsi> _stringx<lk::char_traitsi>::path_extension() const;
template _stringx<lk::char_traitsi> _stringx<lk::char_traitsi>::change_extension(const wchar_t*) const;
template _stringx<lk::char_traitsi>& _stringx<lk::char_traitsi>::append_path(const wchar_t*);
template _stringx<lk::char_traitsi>& _stringx<lk::char_traitsi>::strip_quotes() noexcept;
template _stringx<lk::char_traitsi>& _stringx<lk::char_traitsi>::quote_if_spaced();
template _stringx<lk::char_traitsi> _stringx<lk::char_traitsi>::normalize_path() const;

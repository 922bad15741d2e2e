// Path operations on the launcher's string: roots, folders, names,
// extensions, joins and normalisation. Pure text work, no file-system access.
#include "foundation/stringx.h"

template <class T>
bool _stringx<T>::is_unc_path() const {
  return length() > 2 && (*this)[0] == L'\\' && (*this)[1] == L'\\';
}

template <class T>
_stringx<T> _stringx<T>::path_root(bool trailing_backslash) const {
  zString::error_scope s;
  _stringx root;
  if (is_unc_path()) {
    // \\server\share: up to the backslash after the share name.
    int server_end = find(L'\\', 2);
    int share_end = server_end < 0 ? -1 : find(L'\\', server_end + 1);
    root = share_end < 0 ? *this : substr(0, share_end);
  } else if (length() >= 2 && (*this)[1] == L':') {
    root = substr(0, 2);
  }
  if (trailing_backslash && !root.empty()) root.add_backslash();
  return root;
}

template <class T>
_stringx<T> _stringx<T>::path_directory(bool keep_trailing_backslash, bool drop_root) const {
  zString::error_scope s;
  _stringx root = path_root(false);
  int last = rfind(L'\\');
  _stringx dir;
  if (last < 0 || last < root.length()) {
    dir = root;
  } else {
    dir = substr(0, last + 1);
    if (!keep_trailing_backslash && dir.length() > root.length() + 1) dir.remove_backslash();
  }
  if (drop_root) dir.erase(0, root.length());
  return dir;
}

template <class T>
_stringx<T> _stringx<T>::path_file_name(bool without_extension) const {
  zString::error_scope s;
  _stringx dir = path_directory(true, false);
  _stringx name = substr(dir.length());
  if (without_extension) {
    _stringx ext = name.path_extension();
    name.erase(name.length() - ext.length());
  }
  return name;
}

template <class T>
_stringx<T> _stringx<T>::path_extension() const {
  zString::error_scope s;
  int dot = rfind(L'.');
  int dir_len = path_directory(true, false).length();
  if (dot < 0 || dot < dir_len) return _stringx();
  return substr(dot);
}

template <class T>
_stringx<T> _stringx<T>::change_extension(const wchar_t* extension) const {
  zString::error_scope s;
  _stringx r = path_directory(true, false);
  r.append(path_file_name(true));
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
    if (starts_sep) ++c;
  } else if (!base::empty() && !starts_sep) {
    base::push_back(L'\\');
  }
  base::append(c);
  return *this;
}

template <class T>
_stringx<T>& _stringx<T>::strip_quotes() {
  zString::error_scope s;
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
  bool quoted = r.length() >= 2 && r.front() == L'"' && r.back() == L'"';
  if (quoted) r = r.substr(1, r.length() - 2);
  r.trim(L"\r\n\t ");
  _stringx cleaned;
  for (int i = 0; i < r.length(); ++i) {
    wchar_t c = r[std::size_t(i)];
    bool forbidden = c == L':' || c == L'*' || c == L'?' || c == L'"' || c == L'<' || c == L'>' || c == L'|';
    if (forbidden && !(c == L':' && i <= 1)) continue;
    cleaned.push_back(c);
  }
  r = cleaned;
  if (quoted) r.quote_if_spaced();
  // Collapse runs of separators from position 2 on (3 after an opening
  // quote), so the two backslashes of a UNC prefix stay.
  int start = (!r.empty() && r.front() == L'"') ? 3 : 2;
  _stringx out;
  for (int i = 0; i < r.length(); ++i) {
    wchar_t c = r[std::size_t(i)];
    bool sep = c == L'\\' || c == L'/';
    if (sep && i - 1 >= start) {
      wchar_t prev = r[std::size_t(i - 1)];
      if (prev == L'\\' || prev == L'/') continue;
    }
    out.push_back(c);
  }
  return out;
}

template bool _stringx<lk::char_traitsi>::is_unc_path() const;
template _stringx<lk::char_traitsi> _stringx<lk::char_traitsi>::path_root(bool) const;
template _stringx<lk::char_traitsi> _stringx<lk::char_traitsi>::path_directory(bool, bool) const;
template _stringx<lk::char_traitsi> _stringx<lk::char_traitsi>::path_file_name(bool) const;
template _stringx<lk::char_traitsi> _stringx<lk::char_traitsi>::path_extension() const;
template _stringx<lk::char_traitsi> _stringx<lk::char_traitsi>::change_extension(const wchar_t*) const;
template _stringx<lk::char_traitsi>& _stringx<lk::char_traitsi>::append_path(const wchar_t*);
template _stringx<lk::char_traitsi>& _stringx<lk::char_traitsi>::strip_quotes();
template _stringx<lk::char_traitsi>& _stringx<lk::char_traitsi>::quote_if_spaced();
template _stringx<lk::char_traitsi> _stringx<lk::char_traitsi>::normalize_path() const;

// Searches, edits and conversions of the launcher's string. Pure code; the
// last error is saved around every operation by zString::error_scope.
#include "foundation/stringx.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace lk {

std::size_t wlen(const wchar_t* s) noexcept {
  if (!s) return 0;
  const wchar_t* p = s;
  while (*p) ++p;
  return std::size_t(p - s);
}

int char_traitsi::compare(const wchar_t* a, const wchar_t* b, std::size_t n) noexcept {
  for (std::size_t i = 0; i < n; ++i) {
    int d = int(std::uint16_t(fold(a[i]))) - int(std::uint16_t(fold(b[i])));
    if (d) return d;
  }
  return 0;
}
std::size_t char_traitsi::length(const wchar_t* s) noexcept { return wlen(s); }
const wchar_t* char_traitsi::find(const wchar_t* s, std::size_t n, const wchar_t& c) noexcept {
  for (std::size_t i = 0; i < n; ++i)
    if (eq(s[i], c)) return s + i;
  return nullptr;
}
wchar_t* char_traitsi::assign(wchar_t* d, std::size_t n, wchar_t c) noexcept {
  for (std::size_t i = 0; i < n; ++i) d[i] = c;
  return d;
}
int char_traits_exact::compare(const wchar_t* a, const wchar_t* b, std::size_t n) noexcept {
  for (std::size_t i = 0; i < n; ++i) {
    int d = int(std::uint16_t(a[i])) - int(std::uint16_t(b[i]));
    if (d) return d;
  }
  return 0;
}
const wchar_t* char_traits_exact::find(const wchar_t* s, std::size_t n, const wchar_t& c) noexcept {
  for (std::size_t i = 0; i < n; ++i)
    if (s[i] == c) return s + i;
  return nullptr;
}

std::string to_utf8(const wchar_t* s, std::size_t n) {
  std::string out;
  each_utf8_byte(s, n, [&out](unsigned char b) { out += char(b); });
  return out;
}

long wcs_to_long(const wchar_t* s, const wchar_t** end, int base) {
  const wchar_t* p = s;
  while (*p == L' ' || (*p >= L'\t' && *p <= L'\r')) ++p;
  bool negative = false;
  if (*p == L'+' || *p == L'-') negative = (*p++ == L'-');
  // The magnitude stops just above the largest one a long can take.
  const std::uint32_t above = 0x80000001u;
  std::uint32_t value = 0;
  bool any = false;
  for (;; ++p) {
    std::uint32_t digit;
    const wchar_t c = *p;
    if (c >= L'0' && c <= L'9') digit = std::uint32_t(c - L'0');
    else if (c >= L'a' && c <= L'z') digit = std::uint32_t(c - L'a' + 10);
    else if (c >= L'A' && c <= L'Z') digit = std::uint32_t(c - L'A' + 10);
    else break;
    if (digit >= std::uint32_t(base)) break;
    any = true;
    value = value > (above - 1 - digit) / std::uint32_t(base) ? above : value * std::uint32_t(base) + digit;
  }
  if (end) *end = any ? p : s;
  if (negative) return value >= 0x80000000u ? -2147483647L - 1 : -long(value);
  return value > 0x7FFFFFFFu ? 2147483647L : long(value);
}

}  // namespace lk

// Frees a system string that buffer() handed out and release_buffer() never took back; edits made
// in it are lost.
zString::_buffs::~_buffs() {
  if (system_string) lk::platform::free_system_string(system_string);
}

namespace {
// Clamp a (pos, count) pair to a string of length n; count -1 reaches the end.
void clamp(int n, int& pos, int& count) {
  // The position is settled first so that n - pos cannot be negative. With n = 3, the pair (10, 5)
  // becomes (3, 0). A negative position moves to 0 without shortening the count.
  if (pos < 0) pos = 0;
  if (pos > n) pos = n;
  if (count < 0 || count > n - pos) count = n - pos;
}
}  // namespace

// Every constructor starts from the empty string, so that the saving of the
// last error and the setting up of the bases are made once.
template <class T>
_stringx<T>::_stringx() noexcept {
  restore();
}
template <class T>
_stringx<T>::_stringx(const wchar_t* text) : _stringx() {
  take(text, lk::wlen(text));
}
template <class T>
_stringx<T>::_stringx(const wchar_t* text, std::size_t n) : _stringx() {
  take(text, text ? n : 0);
}
template <class T>
_stringx<T>::_stringx(std::size_t n, wchar_t c) : _stringx() {
  base::assign(n, c);
  restore();
}
template <class T>
_stringx<T>::_stringx(const base& other) : _stringx() {
  take(other.data(), other.size());
}
template <class T>
_stringx<T>::_stringx(const _stringx& other) : _stringx() {
  take(other.data(), other.size());
}
template <class T>
_stringx<T>::_stringx(_stringx&& other) noexcept : _stringx() {
  base::operator=(std::move(other));
  restore();
}
template <class T>
_stringx<T>::~_stringx() {
  saved_error = lk::platform::last_error();
}

template <class T>
void _stringx<T>::clear() noexcept {
  base::clear();
}

template <class T>
void _stringx<T>::take(const wchar_t* text, std::size_t n) {
  if (n) base::assign(text, n);
  restore();
}

template <class T>
_stringx<T>& _stringx<T>::operator=(const _stringx& other) {
  zString::error_scope s;
  base::operator=(other);
  return *this;
}
template <class T>
_stringx<T>& _stringx<T>::operator=(_stringx&& other) noexcept {
  zString::error_scope s;
  base::operator=(std::move(other));
  return *this;
}
template <class T>
_stringx<T>& _stringx<T>::operator=(const wchar_t* text) {
  zString::error_scope s;
  base::operator=(text ? text : L"");
  return *this;
}
template <class T>
_stringx<T>& _stringx<T>::operator=(wchar_t c) {
  zString::error_scope s;
  base::operator=(c);
  return *this;
}

// Comparisons and searches call nothing that could change the thread's
// last error, so they need no error scope of their own.
template <class T>
bool _stringx<T>::equals(const wchar_t* other) const noexcept {
  std::size_t n = lk::wlen(other);
  return n == base::size() && T::compare(base::data(), other ? other : L"", n) == 0;
}

template <class T>
int _stringx<T>::compare(const _stringx& other) const noexcept {
  std::size_t n = std::min(base::size(), other.size());
  int d = T::compare(base::data(), other.data(), n);
  if (d) return d;
  return base::size() < other.size() ? -1 : (base::size() > other.size() ? 1 : 0);
}

template <class T>
int _stringx<T>::find(const wchar_t* text, int from) const noexcept {
  int n = length(), m = int(lk::wlen(text));
  if (from < 0) from = 0;
  for (int i = from; i + m <= n; ++i)
    if (T::compare(base::data() + i, text, std::size_t(m)) == 0) return i;
  return -1;
}

template <class T>
int _stringx<T>::find(wchar_t c, int from) const noexcept {
  wchar_t t[2] = {c, 0};
  return find(t, from);
}

template <class T>
int _stringx<T>::rfind(const wchar_t* text, int from) const noexcept {
  int n = length(), m = int(lk::wlen(text));
  if (m > n) return -1;
  int start = (from < 0 || from > n - m) ? n - m : from;
  for (int i = start; i >= 0; --i)
    if (T::compare(base::data() + i, text, std::size_t(m)) == 0) return i;
  return -1;
}

template <class T>
int _stringx<T>::rfind(wchar_t c, int from) const noexcept {
  wchar_t t[2] = {c, 0};
  return rfind(t, from);
}

template <class T>
int _stringx<T>::find_first_of(const wchar_t* set, int from) const noexcept {
  std::size_t m = lk::wlen(set);
  for (int i = from < 0 ? 0 : from; i < length(); ++i)
    if (T::find(set, m, (*this)[std::size_t(i)])) return i;
  return -1;
}

template <class T>
bool _stringx<T>::starts_with(const wchar_t* text) const noexcept {
  std::size_t m = lk::wlen(text);
  return m <= base::size() && T::compare(base::data(), text, m) == 0;
}

template <class T>
bool _stringx<T>::ends_with(const wchar_t* text) const noexcept {
  std::size_t m = lk::wlen(text);
  return m <= base::size() && T::compare(base::data() + base::size() - m, text, m) == 0;
}

// A substring is built by a constructor, which keeps the last error itself,
// and erasing never allocates: neither needs an error scope.
template <class T>
_stringx<T> _stringx<T>::substr(int pos, int count) const {
  clamp(length(), pos, count);
  return _stringx(base::data() + pos, std::size_t(count));
}

template <class T>
_stringx<T>& _stringx<T>::erase(int pos, int count) noexcept {
  clamp(length(), pos, count);
  base::erase(std::size_t(pos), std::size_t(count));
  return *this;
}

template <class T>
_stringx<T>& _stringx<T>::replace(int pos, int count, const wchar_t* text) {
  zString::error_scope s;
  clamp(length(), pos, count);
  base::replace(std::size_t(pos), std::size_t(count), text ? text : L"");
  return *this;
}

// The search resumes behind the inserted text, so a replacement containing the old text does not
// loop: replacing "a" by "aa" in "aa" gives "aaaa". Null new text deletes the matches.
template <class T>
_stringx<T>& _stringx<T>::replace_all(const wchar_t* old_text, const wchar_t* new_text) {
  zString::error_scope s;
  int m = int(lk::wlen(old_text)), r = int(lk::wlen(new_text));
  // An empty search text matches at every position, so the loop would not end when the replacement
  // is not empty.
  if (m == 0) return *this;
  for (int at = find(old_text, 0); at >= 0; at = find(old_text, at + r))
    replace(at, m, new_text);
  return *this;
}

template <class T>
_stringx<T>& _stringx<T>::trim(const wchar_t* set) noexcept {
  std::size_t m = lk::wlen(set);
  std::size_t b = 0, e = base::size();
  while (b < e && T::find(set, m, (*this)[b])) ++b;
  while (e > b && T::find(set, m, (*this)[e - 1])) --e;
  base::erase(e);
  base::erase(0, b);
  return *this;
}

template <class T>
_stringx<T>& _stringx<T>::remove_last_if(wchar_t c) noexcept {
  if (!base::empty() && base::back() == c) base::pop_back();
  return *this;
}

template <class T>
_stringx<T>& _stringx<T>::append_if_missing(wchar_t c) {
  zString::error_scope s;
  if (base::empty() || base::back() != c) base::push_back(c);
  return *this;
}

template <class T>
const char* _stringx<T>::ansi() {
  zString::error_scope s;
  unsigned cp = lk::platform::thread_ansi_code_page();
  int needed = lk::platform::wide_to_multibyte(cp, base::c_str(), length() + 1, nullptr, 0);
  if (needed <= 0) needed = 1;
  if (ansi_buffer.size() < std::size_t(needed))
    ansi_buffer.resize((std::size_t(needed) + 63) / 64 * 64);
  char* text = reinterpret_cast<char*>(ansi_buffer.data());
  text[0] = 0;
  if (!base::empty()) lk::platform::wide_to_multibyte(cp, base::c_str(), length() + 1, text, int(ansi_buffer.size()));
  return text;
}

// The bytes must not lie in this string's own storage, which is cleared before they are read. Null
// bytes leave the string empty.
template <class T>
_stringx<T>& _stringx<T>::from_bytes(const void* bytes, int count, unsigned code_page) {
  zString::error_scope s;
  base::clear();
  const unsigned char* b = static_cast<const unsigned char*>(bytes);
  if (!b) return *this;
  if (code_page == 1200 || code_page == 1201) {
    if (count < 0) {
      // The count restarts at 0 and grows in steps of two until both bytes of a unit are zero, so
      // a single zero byte, common in UTF-16, does not end the text.
      count = 0;
      while (b[count] || b[count + 1]) count += 2;
    }
    // An odd last byte is dropped: 5 bytes give 2 units.
    std::size_t units = std::size_t(count) / 2;
    base::resize(units);
    for (std::size_t i = 0; i < units; ++i) {
      unsigned lo = b[2 * i], hi = b[2 * i + 1];
      // Big-endian 'A' arrives as 00 41; after the swap lo is 0x41 and hi is 0.
      if (code_page == 1201) std::swap(lo, hi);
      (*this)[i] = wchar_t(lo | (hi << 8));
    }
    return *this;
  }
  if (count < 0) count = int(std::strlen(reinterpret_cast<const char*>(b)));
  if (count == 0) return *this;
  const char* src = reinterpret_cast<const char*>(b);
  int needed = lk::platform::multibyte_to_wide(code_page, src, count, nullptr, 0);
  if (needed <= 0) return *this;
  base::resize(std::size_t(needed));
  int got = lk::platform::multibyte_to_wide(code_page, src, count, &(*this)[0], needed);
  // Trims to what was really converted, and a failed conversion leaves an empty string.
  base::resize(std::size_t(got > 0 ? got : 0));
  return *this;
}

template <class T>
int _stringx<T>::to_bytes(void* buffer, int size, unsigned code_page) const {
  zString::error_scope s;
  if (code_page == 1200 || code_page == 1201) {
    // "ab" needs (2 + 1) * 2 = 6 bytes. A buffer that is too small is left untouched and the
    // result is 0, not a partial copy.
    int needed = (length() + 1) * 2;
    if (size == 0) return needed;
    if (!buffer || size < needed) return 0;
    unsigned char* out = static_cast<unsigned char*>(buffer);
    // The loop runs one step past the last character to write the terminator.
    for (int i = 0; i <= length(); ++i) {
      unsigned c = i < length() ? std::uint16_t((*this)[std::size_t(i)]) : 0;
      unsigned char lo = c & 0xFF, hi = c >> 8;
      if (code_page == 1201) std::swap(lo, hi);
      out[2 * i] = lo;
      out[2 * i + 1] = hi;
    }
    return needed;
  }
  return lk::platform::wide_to_multibyte(code_page, base::c_str(), length() + 1,
                                         static_cast<char*>(buffer), size);
}

template <class T>
std::vector<char> _stringx<T>::to_bytes(unsigned code_page) const {
  zString::error_scope s;
  if (base::empty()) return std::vector<char>();
  const bool utf16 = code_page == 1200 || code_page == 1201;
  const int size = utf16 ? (length() + 1) * 2 : lk::platform::wide_to_multibyte(code_page, base::data(), length(), nullptr, 0);
  if (size <= 0) return std::vector<char>();
  std::vector<char> out(static_cast<std::size_t>(size));
  const int got = utf16 ? to_bytes(out.data(), size, code_page) - 2
                        : lk::platform::wide_to_multibyte(code_page, base::data(), length(), out.data(), size);
  // Cut to what was written (the UTF-16 forms lose their terminator here).
  while (int(out.size()) > got && !out.empty()) out.pop_back();
  return out;
}

// Pair it with release_buffer(): the string itself does not change until then. A second call frees
// the first buffer, along with any edits in it. The result is null if the allocation fails.
template <class T>
wchar_t* _stringx<T>::buffer(int min_length) {
  zString::error_scope s;
  if (system_string) lk::platform::free_system_string(system_string);
  unsigned n = unsigned(std::max(min_length, length()));
  system_string = lk::platform::alloc_system_string(nullptr, n);
  if (system_string) {
    T::copy(system_string, base::data(), base::size());
    // Zeroes the rest up to and including index n, so the text is terminated even if the caller
    // writes all n characters.
    for (unsigned i = unsigned(base::size()); i <= n; ++i) system_string[i] = 0;
  }
  return system_string;
}

// Does nothing when no buffer is outstanding, so a failed buffer() leaves the text as it was.
template <class T>
void _stringx<T>::release_buffer() {
  zString::error_scope s;
  if (!system_string) return;
  base::assign(system_string, lk::wlen(system_string));
  lk::platform::free_system_string(system_string);
  // Cleared so that the destructor and the next buffer() call do not free it again.
  system_string = nullptr;
}

namespace {
// The two texts in one string of the size of both.
template <class T>
_stringx<T> joined(const wchar_t* a, std::size_t a_length, const wchar_t* b, std::size_t b_length) {
  zString::error_scope s;
  _stringx<T> r;
  r.reserve(a_length + b_length);
  r.append(a, a_length).append(b, b_length);
  return r;
}
}  // namespace

template <class T>
_stringx<T> operator+(const _stringx<T>& a, const _stringx<T>& b) {
  return joined<T>(a.data(), a.size(), b.data(), b.size());
}
template <class T>
_stringx<T> operator+(const _stringx<T>& a, const wchar_t* b) {
  return joined<T>(a.data(), a.size(), b ? b : L"", lk::wlen(b));
}
template <class T>
_stringx<T> operator+(const wchar_t* a, const _stringx<T>& b) {
  return joined<T>(a ? a : L"", lk::wlen(a), b.data(), b.size());
}
template <class T>
_stringx<T> operator+(const _stringx<T>& a, wchar_t b) {
  return joined<T>(a.data(), a.size(), &b, 1);
}

template class std::basic_string<wchar_t, lk::char_traitsi>;
template class std::basic_string<wchar_t, lk::char_traits_exact>;
// These must stay below the definitions, because they instantiate only the members defined by this
// point.
template class _stringx<lk::char_traitsi>;
template class _stringx<lk::char_traits_exact>;

template _stringx<lk::char_traitsi> operator+(const _stringx<lk::char_traitsi>&, const _stringx<lk::char_traitsi>&);
template _stringx<lk::char_traitsi> operator+(const _stringx<lk::char_traitsi>&, const wchar_t*);
template _stringx<lk::char_traitsi> operator+(const wchar_t*, const _stringx<lk::char_traitsi>&);
template _stringx<lk::char_traitsi> operator+(const _stringx<lk::char_traitsi>&, wchar_t);
template _stringx<lk::char_traits_exact> operator+(const _stringx<lk::char_traits_exact>&, const _stringx<lk::char_traits_exact>&);
template _stringx<lk::char_traits_exact> operator+(const _stringx<lk::char_traits_exact>&, const wchar_t*);
template _stringx<lk::char_traits_exact> operator+(const wchar_t*, const _stringx<lk::char_traits_exact>&);
template _stringx<lk::char_traits_exact> operator+(const _stringx<lk::char_traits_exact>&, wchar_t);

// The launcher's wide string: ASCII-only case-insensitive comparisons and
// searches, and every named operation leaves the thread's last Windows error
// as it found it, so a message can be built between a failing call and the
// reading of its error. Pure code: the system is reached through platform.h.
#pragma once
#include <cstddef>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <ios>
#include <string>
#include <vector>

#include "foundation/platform.h"

namespace lk {

// Character traits that fold A-Z to a-z and nothing else. Every member is
// written out: the C library's wide functions assume a 32-bit wchar_t on the
// host build and must not be reached.
struct char_traitsi {
  typedef wchar_t char_type;
  typedef std::uint32_t int_type;
  typedef std::streamoff off_type;
  typedef std::streampos pos_type;
  typedef std::mbstate_t state_type;

  static wchar_t fold(wchar_t c) { return (c >= L'A' && c <= L'Z') ? wchar_t(c + (L'a' - L'A')) : c; }
  static void assign(wchar_t& r, const wchar_t& a) { r = a; }
  static bool eq(wchar_t a, wchar_t b) { return fold(a) == fold(b); }
  static bool lt(wchar_t a, wchar_t b) { return fold(a) < fold(b); }
  static int compare(const wchar_t* a, const wchar_t* b, std::size_t n) noexcept;
  static std::size_t length(const wchar_t* s) noexcept;
  static const wchar_t* find(const wchar_t* s, std::size_t n, const wchar_t& c) noexcept;
  // A count of 0 may come with null pointers, which the C library's copies
  // must not be handed.
  static wchar_t* move(wchar_t* d, const wchar_t* s, std::size_t n) {
    if (n) std::memmove(d, s, n * sizeof(wchar_t));
    return d;
  }
  static wchar_t* copy(wchar_t* d, const wchar_t* s, std::size_t n) {
    if (n) std::memcpy(d, s, n * sizeof(wchar_t));
    return d;
  }
  static wchar_t* assign(wchar_t* d, std::size_t n, wchar_t c) noexcept;
  static wchar_t to_char_type(int_type c) { return wchar_t(c); }
  static int_type to_int_type(wchar_t c) { return int_type(std::uint16_t(c)); }
  static bool eq_int_type(int_type a, int_type b) { return a == b; }
  static int_type eof() { return 0xFFFFFFFFu; }
  static int_type not_eof(int_type c) { return c == eof() ? 0 : c; }
};

// Exact (case-sensitive) traits with the same safety on the host build.
struct char_traits_exact : char_traitsi {
  static bool eq(wchar_t a, wchar_t b) { return a == b; }
  static bool lt(wchar_t a, wchar_t b) { return std::uint16_t(a) < std::uint16_t(b); }
  static int compare(const wchar_t* a, const wchar_t* b, std::size_t n) noexcept;
  static const wchar_t* find(const wchar_t* s, std::size_t n, const wchar_t& c) noexcept;
};

}  // namespace lk

// The base string's members are made once, in stringx.cpp: left to each
// includer, the optimiser copies the bodies of the growing and replacing
// members into callers all over the program.
extern template class std::basic_string<wchar_t, lk::char_traitsi>;
extern template class std::basic_string<wchar_t, lk::char_traits_exact>;

namespace zString {

struct _last_error {
  unsigned long saved_error = 0;
};
// Saves the thread's last error when a string starts to be built.
struct _save_last_error : virtual _last_error {
  _save_last_error() noexcept { saved_error = lk::platform::last_error(); }
};
// Puts it back when the string's destruction is over.
struct _restore_last_error : virtual _last_error {
  ~_restore_last_error() { lk::platform::set_last_error(saved_error); }
};

// Saves the last error for the duration of one operation.
class error_scope {
 public:
  error_scope() noexcept : saved_(lk::platform::last_error()) {}
  ~error_scope() { lk::platform::set_last_error(saved_); }
  error_scope(const error_scope&) = delete;
  error_scope& operator=(const error_scope&) = delete;

 private:
  unsigned long saved_;
};

// Conversion buffers, made on request and reused while large enough.
struct _buffs {
  _buffs() = default;
  _buffs(const _buffs&) {}  // buffers are never copied
  _buffs& operator=(const _buffs&) { return *this; }
  ~_buffs();
  // Bytes of the ANSI code page; its capacity grows in steps of 64 bytes.
  // Unsigned, as the program's other byte buffers are, so that they share
  // their growing code.
  std::vector<unsigned char> ansi_buffer;
  wchar_t* system_string = nullptr;
};

}  // namespace zString

template <class Traits>
class _stringx : zString::_save_last_error,
                 public std::basic_string<wchar_t, Traits>,
                 zString::_buffs,
                 zString::_restore_last_error {
 public:
  typedef std::basic_string<wchar_t, Traits> base;

  // Made in stringx.cpp: each includer would otherwise get its own copies.
  _stringx() noexcept;
  _stringx(const wchar_t* text);
  _stringx(const wchar_t* text, std::size_t n);
  _stringx(std::size_t n, wchar_t c);
  _stringx(const base& other);
  _stringx(const _stringx& other);
  _stringx(_stringx&& other) noexcept;
  ~_stringx();

  _stringx& operator=(const _stringx& other);
  _stringx& operator=(_stringx&& other) noexcept;
  _stringx& operator=(const wchar_t* text);
  _stringx& operator=(wchar_t c);

  int length() const { return int(base::size()); }
  // Empties the string (one call instead of the base's inline stores).
  void clear() noexcept;

  // Case-insensitive equality of the whole strings.
  bool equals(const wchar_t* other) const noexcept;
  bool equals(const _stringx& other) const noexcept { return equals(other.c_str()); }
  // Three-way comparison; a shorter prefix orders first.
  int compare(const _stringx& other) const noexcept;

  // Searches give a position or -1. An empty text is found at `from` when
  // from <= length.
  int find(const wchar_t* text, int from = 0) const noexcept;
  int find(wchar_t c, int from = 0) const noexcept;
  int rfind(const wchar_t* text, int from = -1) const noexcept;
  int rfind(wchar_t c, int from = -1) const noexcept;
  int find_first_of(const wchar_t* set, int from = 0) const noexcept;
  bool contains(const wchar_t* text) const noexcept { return find(text) >= 0; }
  bool starts_with(const wchar_t* text) const noexcept;
  bool ends_with(const wchar_t* text) const noexcept;

  // A count of -1 reaches to the end; positions past the end are clamped.
  _stringx substr(int pos, int count = -1) const;
  _stringx& erase(int pos, int count = -1) noexcept;
  _stringx& replace(int pos, int count, const wchar_t* text);
  _stringx& replace_all(const wchar_t* old_text, const wchar_t* new_text);
  _stringx& trim(const wchar_t* set = L" \t\r\n") noexcept;
  _stringx& remove_last_if(wchar_t c) noexcept;
  _stringx& append_if_missing(wchar_t c);

  // printf-style, Microsoft meanings: %s and %ls take wide text, %S and %hs
  // narrow text. The text is measured first, so it is never cut.
  _stringx& format(const wchar_t* fmt, ...);
  _stringx& vformat(const wchar_t* fmt, va_list args);
  static _stringx formatted(const wchar_t* fmt, ...);

  // ANSI copy in the thread's ANSI code page, valid until the next call.
  const char* ansi();
  // Content from bytes: 1200 UTF-16 LE, 1201 UTF-16 BE, others through the
  // system conversion. count -1 reads up to the terminator.
  _stringx& from_bytes(const void* bytes, int count, unsigned code_page);
  // Into a buffer; size 0 asks for the size needed (terminator included).
  // Returns the bytes written or needed, 0 on failure.
  int to_bytes(void* buffer, int size, unsigned code_page) const;
  std::vector<char> to_bytes(unsigned code_page) const;
  // A writable system-string copy of at least min_length characters; on
  // release the string takes its text up to the first terminator.
  wchar_t* buffer(int min_length);
  void release_buffer();

  // Paths (the separator is the backslash; append_path also takes '/').
  bool is_unc_path() const noexcept;
  _stringx path_root(bool trailing_backslash = false) const;
  _stringx path_directory(bool keep_trailing_backslash = false, bool drop_root = false) const;
  _stringx path_file_name(bool without_extension = false) const;
  _stringx path_extension() const;
  _stringx change_extension(const wchar_t* extension) const;
  _stringx& add_backslash() { return append_if_missing(L'\\'); }
  _stringx& remove_backslash() noexcept { return remove_last_if(L'\\'); }
  // The one path join: component after exactly one separator; an empty
  // component leaves the path as it is, an empty path gives the component.
  _stringx& append_path(const wchar_t* component);
  _stringx& strip_quotes() noexcept;
  _stringx& quote_if_spaced();
  _stringx normalize_path() const;

 private:
  void restore() noexcept { lk::platform::set_last_error(saved_error); }
  // The text as the content of a string under construction.
  void take(const wchar_t* text, std::size_t n);
  using zString::_last_error::saved_error;
};

namespace lk {
typedef _stringx<char_traitsi> stringx;
// Case-sensitive variant for the few places that need exact comparisons.
typedef _stringx<char_traits_exact> stringx_exact;
}  // namespace lk

using lk::stringx;

// Concatenations, made once in stringx.cpp rather than in every caller.
template <class T>
_stringx<T> operator+(const _stringx<T>& a, const _stringx<T>& b);
template <class T>
_stringx<T> operator+(const _stringx<T>& a, const wchar_t* b);
template <class T>
_stringx<T> operator+(const wchar_t* a, const _stringx<T>& b);
template <class T>
_stringx<T> operator+(const _stringx<T>& a, wchar_t b);
template <class T>
inline bool operator==(const _stringx<T>& a, const wchar_t* b) noexcept { return a.equals(b); }
template <class T>
inline bool operator!=(const _stringx<T>& a, const wchar_t* b) noexcept { return !a.equals(b); }
template <class T>
inline bool operator==(const _stringx<T>& a, const _stringx<T>& b) noexcept { return a.equals(b); }
template <class T>
inline bool operator!=(const _stringx<T>& a, const _stringx<T>& b) noexcept { return !a.equals(b); }
template <class T>
inline bool operator<(const _stringx<T>& a, const _stringx<T>& b) noexcept { return a.compare(b) < 0; }

extern template class _stringx<lk::char_traitsi>;
extern template class _stringx<lk::char_traits_exact>;

namespace lk {
// Own length of a wide text (the host's wcslen assumes 32-bit units).
std::size_t wlen(const wchar_t* s) noexcept;
// UTF-8 of a wide text, for tests and tools that print.
// Hands put() each UTF-8 byte of a wide text, in order. A surrogate pair is
// one code point; a lone surrogate is encoded as it stands.
template <class Put>
void each_utf8_byte(const wchar_t* s, std::size_t n, Put put) {
  for (std::size_t i = 0; i < n; ++i) {
    std::uint32_t c = std::uint16_t(s[i]);
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && std::uint16_t(s[i + 1]) >= 0xDC00 &&
        std::uint16_t(s[i + 1]) < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (std::uint16_t(s[i + 1]) - 0xDC00);
      ++i;
    }
    // The bytes after the first, each carrying six bits.
    const int more = c < 0x80 ? 0 : c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
    put((unsigned char)(more ? ((0xFFu << (7 - more)) & 0xFF) | (c >> (6 * more)) : c));
    for (int k = more - 1; k >= 0; --k) put((unsigned char)(0x80 | ((c >> (6 * k)) & 0x3F)));
  }
}
std::string to_utf8(const wchar_t* s, std::size_t n);
inline std::string to_utf8(const stringx& s) { return to_utf8(s.c_str(), s.size()); }
// Locale-free wcstol: base 10 or 16, leading blanks, sign, saturation at the
// 32-bit limits; *end receives the first unconverted character.
long wcs_to_long(const wchar_t* s, const wchar_t** end, int base);
}  // namespace lk

// printf-style formatting of the launcher's string, implemented here rather
// than through the C library so both builds agree on the meaning of %s
// (Microsoft's: wide text in a wide format) and the text is never cut.
#include <climits>
#include <cstring>

#include "foundation/number_format.h"
#include "foundation/stringx.h"

namespace {

struct conversion_form : lk::number_form {
  bool width_argument = false;      // '*': the width is the next argument
  bool precision_argument = false;  // ".*"
  int length = 0;  // 0 none, 1 h, 2 hh, 3 l, 4 ll/I64, 5 z/I
};

// Widths and precisions written in the format are capped, so that a format
// cannot ask for gigabytes of padding (or overflow the count).
const int max_written_width = 4096;

int read_digits(const wchar_t*& p) {
  int v = 0;
  while (*p >= L'0' && *p <= L'9') {
    if (v <= max_written_width) v = v * 10 + (*p - L'0');
    ++p;
  }
  return v > max_written_width ? max_written_width : v;
}

// Reads the conversion after '%' without taking any argument: the '*' values
// are taken only once the conversion is known to be one this formatter
// performs.
const wchar_t* parse_conversion(const wchar_t* p, conversion_form& sp) {
  for (;; ++p) {
    if (*p == L'-') sp.left = true;
    else if (*p == L'+') sp.plus = true;
    else if (*p == L' ') sp.space = true;
    else if (*p == L'#') sp.alt = true;
    else if (*p == L'0') sp.zero = true;
    else break;
  }
  if (*p == L'*') {
    sp.width_argument = true;
    ++p;
  } else if (*p >= L'0' && *p <= L'9') {
    sp.width = read_digits(p);
  }
  if (*p == L'.') {
    ++p;
    sp.precision = 0;
    if (*p == L'*') { sp.precision_argument = true; ++p; }
    else sp.precision = read_digits(p);
  }
  if (p[0] == L'h' && p[1] == L'h') { sp.length = 2; p += 2; }
  else if (*p == L'h') { sp.length = 1; ++p; }
  else if (p[0] == L'l' && p[1] == L'l') { sp.length = 4; p += 2; }
  else if (*p == L'l') { sp.length = 3; ++p; }
  else if (p[0] == L'I' && p[1] == L'6' && p[2] == L'4') { sp.length = 4; p += 3; }
  else if (p[0] == L'I' && p[1] == L'3' && p[2] == L'2') { sp.length = 0; p += 3; }
  else if (*p == L'z' || *p == L'I' || *p == L'j' || *p == L't') { sp.length = 5; ++p; }
  sp.conversion = *p;
  return *p ? p + 1 : p;
}

bool is_performed(wchar_t c) {
  static const wchar_t known[] = L"sScCdiuoxXeEfFgGaAp";
  for (const wchar_t* k = known; *k; ++k)
    if (c == *k) return true;
  return false;
}

// Widths and precisions given as arguments come from the caller's code and
// are used as given.
void take_star_arguments(conversion_form& sp, va_list& args) {
  if (sp.width_argument) {
    sp.width = va_arg(args, int);
    if (sp.width < 0) {
      sp.left = true;
      sp.width = sp.width == INT_MIN ? INT_MAX : -sp.width;
    }
  }
  if (sp.precision_argument) {
    sp.precision = va_arg(args, int);
    if (sp.precision < 0) sp.precision = -1;  // a negative precision counts as none
  }
}

// Spaces to the width before a piece of `length` characters, or after it
// with '-'.
void pad(stringx& out, int length, const conversion_form& sp, bool after) {
  const int fill = sp.width - length;
  if (fill > 0 && sp.left == after) out.append(std::size_t(fill), L' ');
}

// Integers are widened to 64 bits with their sign, after the length
// modifier has cut them to their size.
void format_number(stringx& out, const conversion_form& given, va_list& args) {
  // Widths and precisions given as arguments are capped here as well: a
  // number is never padded without end.
  conversion_form sp = given;
  if (sp.width > max_written_width) sp.width = max_written_width;
  if (sp.precision > max_written_width) sp.precision = max_written_width;
  const wchar_t conv = sp.conversion;
  if (conv == L'e' || conv == L'E' || conv == L'f' || conv == L'F' || conv == L'g' || conv == L'G' ||
      conv == L'a' || conv == L'A') {
    lk::append_float(out, sp, va_arg(args, double));
    return;
  }
  if (conv == L'p') {
    lk::append_integer(out, sp, std::uintptr_t(va_arg(args, void*)), false);
    return;
  }
  const bool is_signed = conv == L'd' || conv == L'i';
  long long v;
  unsigned long long u;
  if (sp.length == 4) {
    if (is_signed) v = va_arg(args, long long);
    else u = va_arg(args, unsigned long long);
  } else if (sp.length == 5) {
    if (is_signed) v = (long long)va_arg(args, std::ptrdiff_t);
    else u = (unsigned long long)va_arg(args, std::size_t);
  } else {
    // int and long are both 32 bits on the product's platform.
    if (sp.length == 3) v = is_signed ? (long long)(std::int32_t)va_arg(args, long) : (long long)(std::uint32_t)va_arg(args, unsigned long);
    else v = is_signed ? (long long)va_arg(args, int) : (long long)va_arg(args, unsigned);
    if (sp.length == 1) v = is_signed ? (long long)(short)v : (long long)(unsigned short)v;
    if (sp.length == 2) v = is_signed ? (long long)(signed char)v : (long long)(unsigned char)v;
    u = (unsigned long long)(std::uint32_t)v;
  }
  if (is_signed) lk::append_integer(out, sp, v < 0 ? 0 - (unsigned long long)v : (unsigned long long)v, v < 0);
  else lk::append_integer(out, sp, u, false);
}

// Narrow text is widened byte by byte, as the formatter always did.
void format_text(stringx& out, const conversion_form& sp, bool wide, va_list& args) {
  const wchar_t* w = nullptr;
  const char* a = nullptr;
  std::size_t n;
  if (wide) {
    w = va_arg(args, const wchar_t*);
    if (!w) w = L"(null)";
    n = lk::wlen(w);
  } else {
    a = va_arg(args, const char*);
    if (!a) a = "(null)";
    n = std::strlen(a);
  }
  if (sp.precision >= 0 && n > std::size_t(sp.precision)) n = std::size_t(sp.precision);
  pad(out, int(n), sp, false);
  if (wide) out.append(w, n);
  for (std::size_t i = 0; !wide && i < n; ++i) out.push_back(wchar_t((unsigned char)a[i]));
  pad(out, int(n), sp, true);
}

}  // namespace

template <class T>
_stringx<T>& _stringx<T>::vformat(const wchar_t* fmt, va_list args_in) {
  zString::error_scope s;
  stringx out;
  va_list args;
  va_copy(args, args_in);
  for (const wchar_t* p = fmt ? fmt : L""; *p;) {
    if (*p != L'%') { out.push_back(*p++); continue; }
    if (p[1] == L'%') { out.push_back(L'%'); p += 2; continue; }
    conversion_form sp;
    const wchar_t* start = p;
    p = parse_conversion(p + 1, sp);
    // A conversion this formatter does not perform (%n among them) is text:
    // it is copied as written and takes no argument.
    if (!is_performed(sp.conversion)) {
      out.append(start, std::size_t(p - start));
      continue;
    }
    take_star_arguments(sp, args);
    switch (sp.conversion) {
      case L's': format_text(out, sp, sp.length != 1, args); break;
      case L'S': format_text(out, sp, sp.length == 3, args); break;
      case L'c':
      case L'C': {
        const wchar_t c = wchar_t(va_arg(args, int));
        pad(out, 1, sp, false);
        out.push_back(c);
        pad(out, 1, sp, true);
        break;
      }
      default: format_number(out, sp, args); break;
    }
  }
  va_end(args);
  base::assign(out.data(), out.size());
  return *this;
}

template <class T>
_stringx<T>& _stringx<T>::format(const wchar_t* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  vformat(fmt, args);
  va_end(args);
  return *this;
}

template <class T>
_stringx<T> _stringx<T>::formatted(const wchar_t* fmt, ...) {
  _stringx r;
  va_list args;
  va_start(args, fmt);
  r.vformat(fmt, args);
  va_end(args);
  return r;
}

template _stringx<lk::char_traitsi>& _stringx<lk::char_traitsi>::vformat(const wchar_t*, va_list);
template _stringx<lk::char_traitsi>& _stringx<lk::char_traitsi>::format(const wchar_t*, ...);
template _stringx<lk::char_traitsi> _stringx<lk::char_traitsi>::formatted(const wchar_t*, ...);
template _stringx<lk::char_traits_exact>& _stringx<lk::char_traits_exact>::vformat(const wchar_t*, va_list);
template _stringx<lk::char_traits_exact>& _stringx<lk::char_traits_exact>::format(const wchar_t*, ...);
template _stringx<lk::char_traits_exact> _stringx<lk::char_traits_exact>::formatted(const wchar_t*, ...);

// Template filling for the string table: positional markers and a
// printf subset whose every argument is a text.
#include "ui/text_format.h"

namespace {

// Index selected by the character after '%': 0..8 for 1..9, 9..34 for A..Z,
// -1 for anything else (including 0, which selects nothing).
int positional_index(wchar_t c) {
  if (c >= L'1' && c <= L'9') return c - L'1';
  if (c >= L'A' && c <= L'Z') return 9 + (c - L'A');
  return -1;
}

// One walk over the template; with out == null it only counts, so the text
// is measured first and then built in one allocation.
std::size_t positional_walk(const wchar_t* t, const wchar_t* const* args, int count, wchar_t* out) {
  std::size_t n = 0;
  auto put = [&](const wchar_t* s, std::size_t len) {
    if (out) for (std::size_t i = 0; i < len; ++i) out[n + i] = s[i];
    n += len;
  };
  for (std::size_t i = 0; t[i]; ++i) {
    int index = t[i] == L'%' ? positional_index(t[i + 1]) : -1;
    if (index < 0) {
      put(&t[i], 1);
      continue;
    }
    ++i;  // the marker's second character is used up
    if (index >= count) put(L"?", 1);
    else if (args[index]) put(args[index], lk::wlen(args[index]));
  }
  return n;
}

const int max_width = 4096;

struct conversion {
  bool left = false;
  bool zero = false;
  int width = 0;
  int precision = -1;
  wchar_t type = 0;
  std::size_t length = 0;  // characters of the specifier after '%'
};

bool is_flag(wchar_t c) { return c == L'-' || c == L'+' || c == L' ' || c == L'#' || c == L'0'; }
bool is_digit(wchar_t c) { return c >= L'0' && c <= L'9'; }

int read_number(const wchar_t* s, std::size_t& i) {
  int v = 0;
  while (is_digit(s[i])) {
    if (v <= max_width) v = v * 10 + (s[i] - L'0');
    ++i;
  }
  return v > max_width ? max_width : v;
}

// Parses the specifier after a '%'; false when it is not one this formatter
// fills (the caller then copies the '%' as it stands).
bool parse_conversion(const wchar_t* s, conversion& c) {
  std::size_t i = 0;
  for (; is_flag(s[i]); ++i) {
    if (s[i] == L'-') c.left = true;
    if (s[i] == L'0') c.zero = true;
  }
  c.width = read_number(s, i);
  if (s[i] == L'.') {
    ++i;
    c.precision = read_number(s, i);
  }
  // Length modifiers change nothing for a text argument.
  for (;;) {
    if (s[i] == L'h' || s[i] == L'l' || s[i] == L'w' || s[i] == L'L' || s[i] == L'j' || s[i] == L'z' ||
        s[i] == L't') {
      ++i;
    } else if (s[i] == L'I') {
      ++i;
      if ((s[i] == L'3' && s[i + 1] == L'2') || (s[i] == L'6' && s[i + 1] == L'4')) i += 2;
    } else {
      break;
    }
  }
  static const wchar_t types[] = L"sSZdiouxXcCeEfFgGaAp";
  for (const wchar_t* t = types; *t; ++t) {
    if (s[i] != *t) continue;
    c.type = s[i];
    c.length = i + 1;
    return true;
  }
  return false;
}

bool is_text_type(wchar_t type) { return type == L's' || type == L'S' || type == L'Z'; }

void put_converted(stringx& out, const conversion& c, const wchar_t* arg) {
  std::size_t len = arg ? lk::wlen(arg) : 0;
  const bool text = is_text_type(c.type);
  if (text && c.precision >= 0 && std::size_t(c.precision) < len) len = std::size_t(c.precision);
  std::size_t pad = std::size_t(c.width) > len ? std::size_t(c.width) - len : 0;
  wchar_t fill = (c.zero && !c.left && !text) ? L'0' : L' ';
  if (!c.left) out.append(pad, fill);
  if (arg) out.append(arg, len);
  if (c.left) out.append(pad, L' ');
}

// The texts the conversions take: the arguments in order (null past the
// last: nothing), or `by_type` the first for text conversions and the
// second for the others.
struct conversion_texts {
  const wchar_t* const* args;
  int count;
  bool by_type;
  int next = 0;

  const wchar_t* pick(wchar_t type) {
    if (by_type) return args[is_text_type(type) ? 0 : 1];
    const int index = next++;
    return index < count ? args[index] : nullptr;
  }
};

// The printf walk shared by the text formatters.
stringx printf_walk(const wchar_t* templ, conversion_texts pick) {
  zString::error_scope keep;
  stringx out;
  if (!templ) return out;
  for (std::size_t i = 0; templ[i]; ++i) {
    if (templ[i] != L'%') {
      out.push_back(templ[i]);
      continue;
    }
    if (templ[i + 1] == L'%') {
      out.push_back(L'%');
      ++i;
      continue;
    }
    conversion c;
    if (!parse_conversion(templ + i + 1, c)) {
      out.push_back(L'%');
      continue;
    }
    put_converted(out, c, pick.pick(c.type));
    i += c.length;
  }
  return out;
}

}  // namespace

stringx format_positional(const wchar_t* templ, const wchar_t* const* args, int count) {
  zString::error_scope keep;
  if (!templ) return stringx();
  if (!args) count = 0;
  stringx out;
  std::size_t n = positional_walk(templ, args, count, nullptr);
  out.resize(n);
  positional_walk(templ, args, count, &out[0]);
  return out;
}

stringx format_with_texts(const wchar_t* templ, const wchar_t* const* args, int count) {
  if (!args) count = 0;
  return printf_walk(templ, {args, count, false});
}

stringx format_number_and_text(const wchar_t* templ, const wchar_t* number, const wchar_t* text) {
  const wchar_t* texts[] = {text, number};
  return printf_walk(templ, {texts, 2, true});
}

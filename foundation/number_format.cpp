// printf's integer and float conversions. A double is m * 2^e exactly; its
// decimal digits come from a small big number (m shifted, or m * 5^-e), so
// every digit printed is the value's own and rounding sees the whole rest.
#include "foundation/number_format.h"

#include <cstring>

namespace lk {
namespace {

// The sign and base prefix written before a number's digits ("-0x" at most).
struct prefix_text {
  wchar_t text[4] = {};
  int length = 0;

  void add(const wchar_t* s) {
    while (*s) text[length++] = *s++;
  }
  void add_sign(const number_form& form, bool negative) {
    if (negative) add(L"-");
    else if (form.plus) add(L"+");
    else if (form.space) add(L" ");
  }
};

// Prefix, then the digits, padded to the width: with spaces before or
// after, or with zeros between prefix and digits.
void pad_number(stringx& out, const number_form& form, const prefix_text& prefix, const stringx& body, bool zeros) {
  const int fill = form.width - (prefix.length + body.length());
  const bool before = fill > 0 && !form.left;
  if (before && !zeros) out.append(std::size_t(fill), L' ');
  out.append(prefix.text, std::size_t(prefix.length));
  if (before && zeros) out.append(std::size_t(fill), L'0');
  out.append(body);
  if (fill > 0 && form.left) out.append(std::size_t(fill), L' ');
}

// An exponent's decimal digits, at least `min_digits` of them.
void append_exponent(stringx& s, unsigned magnitude, int min_digits) {
  wchar_t digits[12];
  int n = 0;
  for (unsigned v = magnitude; v || n < min_digits; v /= 10) digits[n++] = wchar_t(L'0' + v % 10);
  while (n > 0) s.push_back(digits[--n]);
}

// The decimal digits of a double's magnitude, value = 0.d1d2d3... * 10^point,
// without trailing zeros (none at all for zero). The longest exact expansion
// of a double has 767 significant digits.
struct decimal_digits {
  std::uint8_t d[780];
  int count = 0;
  int point = 0;

  explicit decimal_digits(std::uint64_t bits) {
    const int biased = int((bits >> 52) & 0x7FF);
    std::uint64_t m = bits & ((std::uint64_t(1) << 52) - 1);
    int e = -1074;
    if (biased) {
      m |= std::uint64_t(1) << 52;
      e = biased - 1075;
    }
    if (m == 0) return;
    const std::uint32_t base = 1000000000u;  // limbs of nine digits, lowest first
    std::uint32_t limbs[90];
    int n = 0;
    for (; m; m /= base) limbs[n++] = std::uint32_t(m % base);
    auto multiply = [&](std::uint32_t f) {
      std::uint64_t carry = 0;
      for (int i = 0; i < n; ++i) {
        const std::uint64_t t = std::uint64_t(limbs[i]) * f + carry;
        limbs[i] = std::uint32_t(t % base);
        carry = t / base;
      }
      for (; carry; carry /= base) limbs[n++] = std::uint32_t(carry % base);
    };
    for (int k = e; k > 0; k -= 29) multiply(std::uint32_t(1) << (k < 29 ? k : 29));
    for (int k = -e; k > 0; k -= 12) {
      std::uint32_t f = 1;
      for (int i = 0; i < (k < 12 ? k : 12); ++i) f *= 5;
      multiply(f);
    }
    // The highest limb is not zero, so its leading zeros are the only ones.
    while (n-- > 0) {
      std::uint8_t nine[9];
      std::uint32_t limb = limbs[n];
      for (int j = 8; j >= 0; --j, limb /= 10) nine[j] = std::uint8_t(limb % 10);
      for (int j = 0; j < 9; ++j)
        if (count || nine[j]) d[count++] = nine[j];
    }
    point = count + (e < 0 ? e : 0);
    while (count > 0 && d[count - 1] == 0) --count;
  }

  wchar_t digit(int i) const { return wchar_t(L'0' + (i >= 0 && i < count ? d[i] : 0)); }

  // Whether the digits from `keep` on round the kept ones up, half to even.
  // The last digit is never a zero, so any digit after the next one is a
  // rest above the half.
  bool rounds_up(int keep) const {
    if (keep < 0 || keep >= count) return false;
    const int next = d[keep];
    const bool odd = keep > 0 && d[keep - 1] % 2 == 1;
    return next > 5 || (next == 5 && (count > keep + 1 || odd));
  }

  // Whether keeping `keep` digits carries into a new leading digit.
  bool carries(int keep) const {
    if (!rounds_up(keep)) return false;
    for (int i = 0; i < keep; ++i)
      if (d[i] != 9) return false;
    return true;
  }

  // Keeps the first `keep` digits, rounded half to even; a carry into a new
  // leading digit moves the point one place on.
  void round_to(int keep) {
    if (keep >= count) return;
    const bool up = rounds_up(keep);
    count = keep < 0 ? 0 : keep;
    if (!up) return;
    while (count > 0 && d[count - 1] == 9) --count;
    if (count == 0) {
      d[count++] = 1;
      ++point;
    } else {
      ++d[count - 1];
    }
  }
};

// Fixed notation with `decimals` digits after the point.
void fixed(stringx& s, decimal_digits& d, int decimals, bool alt) {
  d.round_to(d.point + decimals);
  if (d.point <= 0) s.push_back(L'0');
  for (int i = 0; i < d.point; ++i) s.push_back(d.digit(i));
  if (decimals > 0 || alt) s.push_back(L'.');
  for (int i = 0; i < decimals; ++i) s.push_back(d.digit(d.point + i));
}

// Exponent notation with `decimals` digits after the point.
void scientific(stringx& s, decimal_digits& d, int decimals, bool alt, bool upper) {
  int exponent = 0;
  if (d.count) {
    d.round_to(decimals + 1);
    exponent = d.point - 1;
  }
  s.push_back(d.digit(0));
  if (decimals > 0 || alt) s.push_back(L'.');
  for (int i = 1; i <= decimals; ++i) s.push_back(d.digit(i));
  s.push_back(upper ? L'E' : L'e');
  s.push_back(exponent < 0 ? L'-' : L'+');
  append_exponent(s, unsigned(exponent < 0 ? -exponent : exponent), 2);
}

// %g: the shorter of the two for the precision's significant digits, its
// trailing zeros dropped unless '#'.
void general(stringx& s, decimal_digits& d, int precision, bool alt, bool upper) {
  const int p = precision < 0 ? 6 : precision == 0 ? 1 : precision;
  const int x = d.count ? d.point - 1 + (d.carries(p) ? 1 : 0) : 0;
  if (x < p && x >= -4) fixed(s, d, p - 1 - x, alt);
  else scientific(s, d, p - 1, alt, upper);
  if (alt) return;
  int dot = 0, end = 0;
  while (dot < s.length() && s[std::size_t(dot)] != L'.') ++dot;
  if (dot == s.length()) return;
  for (end = dot; end < s.length() && s[std::size_t(end)] != L'e' && s[std::size_t(end)] != L'E';) ++end;
  int cut = end;
  while (cut > dot + 1 && s[std::size_t(cut - 1)] == L'0') --cut;
  if (cut == dot + 1) cut = dot;
  s.erase(cut, end - cut);
}

// %a: 0x1.hhhp+e (0x0.hhhp-1022 below the normal range), the 52 bits of
// the fraction as 13 hex digits, rounded half to even to the precision.
void hexadecimal(stringx& s, prefix_text& prefix, std::uint64_t bits, int precision, bool alt, bool upper) {
  const int biased = int((bits >> 52) & 0x7FF);
  std::uint8_t nibbles[13];  // the fraction's hex digits, highest first
  bool fraction = false;
  for (int i = 12; i >= 0; --i, bits >>= 4) {
    nibbles[i] = std::uint8_t(bits & 0xF);
    fraction |= nibbles[i] != 0;
  }
  unsigned lead = biased ? 1 : 0;
  const int exponent = biased ? biased - 1023 : (fraction ? -1022 : 0);
  int shown = 13;
  if (precision >= 0 && precision < 13) {
    const int next = nibbles[precision];
    bool rest = false;
    for (int i = precision + 1; i < 13; ++i) rest |= nibbles[i] != 0;
    const bool odd = ((precision == 0 ? lead : nibbles[precision - 1]) & 1) != 0;
    if (next > 8 || (next == 8 && (rest || odd))) {
      int i = precision;
      while (i > 0 && nibbles[i - 1] == 0xF) nibbles[--i] = 0;
      if (i == 0) ++lead;  // carried into the leading digit
      else ++nibbles[i - 1];
    }
    shown = precision;
  } else if (precision < 0) {
    while (shown > 0 && nibbles[shown - 1] == 0) --shown;
  }
  const wchar_t* hex = upper ? L"0123456789ABCDEF" : L"0123456789abcdef";
  prefix.add(upper ? L"0X" : L"0x");
  s.push_back(hex[lead]);
  if (shown > 0 || precision > 0 || alt) s.push_back(L'.');
  for (int i = 0; i < shown; ++i) s.push_back(hex[nibbles[i]]);
  for (int i = shown; i < precision; ++i) s.push_back(L'0');
  s.push_back(upper ? L'P' : L'p');
  s.push_back(exponent < 0 ? L'-' : L'+');
  append_exponent(s, unsigned(exponent < 0 ? -exponent : exponent), 1);
}

}  // namespace

void append_integer(stringx& out, const number_form& form, std::uint64_t magnitude, bool negative) {
  wchar_t conv = form.conversion;
  int precision = form.precision;
  bool alt = form.alt;
  if (conv == L'p') {  // an address: all its hex digits, in capitals
    conv = L'X';
    precision = int(2 * sizeof(void*));
    alt = false;
  }
  unsigned radix = 10;
  if (conv == L'o') radix = 8;
  else if (conv == L'x' || conv == L'X') radix = 16;
  else if (conv != L'd' && conv != L'i' && conv != L'u') return;
  const wchar_t* symbols = conv == L'X' ? L"0123456789ABCDEF" : L"0123456789abcdef";
  wchar_t digits[24];  // lowest first; 22 octal digits at most
  int n = 0;
  for (std::uint64_t v = magnitude; v; v /= radix) digits[n++] = symbols[v % radix];
  if (precision < 0 && magnitude == 0) digits[n++] = L'0';
  // The zeros the precision asks for, or the one '#' puts before an octal
  // number that does not start with a zero.
  int zeros = precision > n ? precision - n : 0;
  if (alt && radix == 8 && zeros == 0 && !(n > 0 && digits[n - 1] == L'0')) zeros = 1;
  stringx body(std::size_t(zeros), L'0');
  while (n > 0) body.push_back(digits[--n]);
  prefix_text prefix;
  if (conv == L'd' || conv == L'i') prefix.add_sign(form, negative);
  if (alt && radix == 16 && magnitude != 0) prefix.add(conv == L'X' ? L"0X" : L"0x");
  pad_number(out, form, prefix, body, form.zero && !form.left && precision < 0);
}

void append_float(stringx& out, const number_form& form, double value) {
  const wchar_t conv = form.conversion;
  const bool upper = conv >= L'A' && conv <= L'Z';
  const wchar_t lower = upper ? wchar_t(conv + (L'a' - L'A')) : conv;
  if (lower != L'e' && lower != L'f' && lower != L'g' && lower != L'a') return;
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const bool negative = (bits >> 63) != 0;
  prefix_text prefix;
  stringx body;
  if (((bits >> 52) & 0x7FF) == 0x7FF) {
    const bool nan = (bits & ((std::uint64_t(1) << 52) - 1)) != 0;
    prefix.add_sign(form, negative && !nan);
    body = nan ? (upper ? L"NAN" : L"nan") : (upper ? L"INF" : L"inf");
    pad_number(out, form, prefix, body, false);
    return;
  }
  prefix.add_sign(form, negative);
  if (lower == L'a') {
    hexadecimal(body, prefix, bits, form.precision, form.alt, upper);
  } else {
    decimal_digits digits(bits);
    const int precision = form.precision < 0 ? 6 : form.precision;
    if (lower == L'f') fixed(body, digits, precision, form.alt);
    else if (lower == L'e') scientific(body, digits, precision, form.alt, upper);
    else general(body, digits, form.precision, form.alt, upper);
  }
  pad_number(out, form, prefix, body, form.zero && !form.left);
}

}  // namespace lk

// printf's integer and float conversions. A double is m * 2^e exactly; its
// decimal digits come from a small big number (m shifted, or m * 5^-e), so
// every digit printed is the value's own and rounding sees the whole rest.
#include "foundation/number_format.h"

#include <cstring>
#include <vector>

namespace lk {
namespace {

// One decimal digit (0 to 9) per byte, highest first. An empty list stands for zero, and the code
// below relies on that instead of testing the value again.
typedef std::vector<std::uint8_t> digit_list;

bool is_upper(wchar_t c) { return c >= L'A' && c <= L'Z'; }

// Sign or prefix, then the digits, padded to the width: with spaces before
// or after, or with zeros between prefix and digits.
void pad_number(stringx& out, const number_form& form, const stringx& prefix, const stringx& body, bool zeros) {
  // Signed on purpose: a width of -1 (not given) or one narrower than the number gives a negative
  // fill, and then nothing is padded or cut.
  const int fill = form.width - int(prefix.length() + body.length());
  if (fill > 0 && !form.left && !zeros) out.append(std::size_t(fill), L' ');
  out.append(prefix);
  if (fill > 0 && !form.left && zeros) out.append(std::size_t(fill), L'0');
  out.append(body);
  if (fill > 0 && form.left) out.append(std::size_t(fill), L' ');
}

stringx sign_of(const number_form& form, bool negative) {
  if (negative) return stringx(L"-");
  if (form.plus) return stringx(L"+");
  if (form.space) return stringx(L" ");
  return stringx();
}

// The decimal digits of |value| (none for zero) and the place of the
// decimal point: value = 0.d1d2d3... * 10^point.
void exact_digits(double value, digit_list& digits, int& point) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const int biased = int((bits >> 52) & 0x7FF);
  std::uint64_t m = bits & ((std::uint64_t(1) << 52) - 1);
  // Subnormals have no hidden bit and a fixed exponent. Normal values get bit 52 added: 1.0 has
  // biased 1023, so m = 2^52 and e = -52.
  int e = -1074;
  if (biased) {
    m |= std::uint64_t(1) << 52;
    e = biased - 1075;
  }
  digits.clear();
  point = 0;
  if (m == 0) return;
  const std::uint32_t base = 1000000000u;  // limbs of nine digits, lowest first
  std::vector<std::uint32_t> n;
  for (; m; m /= base) n.push_back(std::uint32_t(m % base));
  auto multiply = [&](std::uint32_t f) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : n) {
      const std::uint64_t t = std::uint64_t(limb) * f + carry;
      limb = std::uint32_t(t % base);
      carry = t / base;
    }
    for (; carry; carry /= base) n.push_back(std::uint32_t(carry % base));
  };
  // Each round multiplies by at most 2^29, which fits the 32-bit factor, and limb * f + carry
  // stays well inside 64 bits.
  for (int k = e; k > 0; k -= 29) multiply(std::uint32_t(1) << (k < 29 ? k : 29));
  // For negative e, m * 2^e equals m * 5^-e / 10^-e, so only powers of five are multiplied in and
  // the division just moves the point. 0.5 is 2^52 * 2^-53: the product is 5 * 10^52, 53 digits
  // long, and point becomes 53 - 53 = 0. Twelve fives at a time keep the factor in 32 bits.
  for (int k = -e; k > 0; k -= 12) {
    std::uint32_t f = 1;
    for (int i = 0; i < (k < 12 ? k : 12); ++i) f *= 5;
    multiply(f);
  }
  for (std::size_t i = n.size(); i-- > 0;) {
    std::uint8_t nine[9];
    std::uint32_t limb = n[i];
    for (int j = 8; j >= 0; --j, limb /= 10) nine[j] = std::uint8_t(limb % 10);
    int j = 0;
    // Only the highest limb sheds its leading zeros; in the later limbs they are real digits of
    // the number and must stay.
    if (digits.empty())
      while (j < 8 && nine[j] == 0) ++j;
    digits.insert(digits.end(), nine + j, nine + 9);
  }
  // The point is counted while the trailing zeros are still in the list. Dropping them afterwards
  // leaves 0.d1d2... unchanged, but the other order would shift the value.
  point = int(digits.size()) + (e < 0 ? e : 0);
  while (!digits.empty() && digits.back() == 0) digits.pop_back();
}

// Keeps the first `keep` digits, rounding the rest half to even; returns
// true when the rounding carried into a new leading digit.
bool round_digits(digit_list& d, int keep) {
  if (keep >= int(d.size())) return false;
  // A negative count means that even the first digit lies below the first dropped place, so the
  // value is under a tenth of the last unit and becomes zero.
  if (keep < 0) {
    d.clear();
    return false;
  }
  bool rest = false;
  // A tie exists only if every digit after the next one is zero, so the scan covers the whole
  // exact tail.
  for (std::size_t i = std::size_t(keep) + 1; i < d.size() && !rest; ++i) rest = d[i] != 0;
  const int next = d[std::size_t(keep)];
  // With nothing kept, the digit before counts as an even 0: 0.5 to no decimals gives 0, while 1.5
  // gives 2 and 2.5 stays 2.
  const bool odd = keep > 0 && d[std::size_t(keep) - 1] % 2 == 1;
  const bool up = next > 5 || (next == 5 && (rest || odd));
  d.resize(std::size_t(keep));
  if (!up) return false;
  // Nines turn to zeros until a smaller digit takes the carry. If none does, 9.99 kept to two
  // digits becomes 1,0,0 and the caller has to raise its point by one.
  for (std::size_t i = d.size(); i-- > 0;) {
    if (d[i] < 9) {
      ++d[i];
      return false;
    }
    d[i] = 0;
  }
  d.insert(d.begin(), 1);
  return true;
}

// Places outside the list read as zero on both sides. That supplies the dropped trailing zeros as
// well as those after the point of a small number: 0.05 is the digit 5 with point -1, so index -1
// gives 0 and index 0 gives 5.
wchar_t digit_at(const digit_list& d, int i) { return i >= 0 && i < int(d.size()) ? wchar_t(L'0' + d[std::size_t(i)]) : L'0'; }

// Fixed notation with `decimals` digits after the point.
stringx fixed(digit_list d, int point, int decimals, bool alt) {
  // The digits to keep are those before the point plus the decimals. The sum may be zero or
  // negative for small values, which round_digits handles.
  if (round_digits(d, point + decimals)) ++point;
  stringx s;
  if (point <= 0) s.push_back(L'0');
  for (int i = 0; i < point; ++i) s.push_back(digit_at(d, i));
  if (decimals > 0 || alt) s.push_back(L'.');
  for (int i = 0; i < decimals; ++i) s.push_back(digit_at(d, point + i));
  return s;
}

// Exponent notation with `decimals` digits after the point.
stringx scientific(digit_list d, int point, int decimals, bool alt, bool upper) {
  int exponent = 0;
  // Zero has no leading digit to take an exponent from, so it keeps exponent 0 and prints like
  // 0.00e+00.
  if (!d.empty()) {
    if (round_digits(d, decimals + 1)) ++point;
    exponent = point - 1;
  }
  stringx s;
  s.push_back(digit_at(d, 0));
  if (decimals > 0 || alt) s.push_back(L'.');
  for (int i = 1; i <= decimals; ++i) s.push_back(digit_at(d, i));
  s.push_back(upper ? L'E' : L'e');
  s.push_back(exponent < 0 ? L'-' : L'+');
  const unsigned magnitude = unsigned(exponent < 0 ? -exponent : exponent);
  stringx e;
  // The exponent is built from its last digit forward and has at least two digits: 5 gives 05, 308
  // stays 308.
  for (unsigned v = magnitude; v || e.length() < 2; v /= 10) e.insert(std::size_t(0), 1, wchar_t(L'0' + v % 10));
  return s + e;
}

// %g: the shorter of the two for the precision's significant digits, its
// trailing zeros dropped unless '#'.
stringx general(const digit_list& d, int point, int precision, bool alt, bool upper) {
  const int p = precision < 0 ? 6 : precision == 0 ? 1 : precision;
  int x = 0;
  if (!d.empty()) {
    // The style depends on the exponent after rounding, so a copy is rounded first: 999999.5 at
    // six digits carries to 1000000, x becomes 6 and the result is 1e+06. The original digits go
    // on to the formatter, so nothing is rounded twice.
    digit_list r = d;
    int pt = point;
    if (round_digits(r, p)) ++pt;
    x = pt - 1;
  }
  stringx s = (x < p && x >= -4) ? fixed(d, point, p - 1 - x, alt) : scientific(d, point, p - 1, alt, upper);
  if (!alt) {
    // Zeros are cut only behind a point, so 100 keeps its own. An exponent stays in place:
    // 1.50000e+10 becomes 1.5e+10, and a point left bare is removed too.
    const std::size_t dot = s.find(L'.');
    if (dot != stringx::npos) {
      std::size_t end = s.find_first_of(L"eE", dot);
      if (end == stringx::npos) end = s.length();
      std::size_t cut = end;
      while (cut > dot + 1 && s[cut - 1] == L'0') --cut;
      if (cut == dot + 1) cut = dot;
      s.erase(cut, end - cut);
    }
  }
  return s;
}

// %a: 0x1.hhhp+e (0x0.hhhp-1022 below the normal range), the 52 bits of
// the fraction as 13 hex digits, rounded half to even to the precision.
stringx hexadecimal(double value, int precision, bool alt, bool upper, stringx& prefix) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const int biased = int((bits >> 52) & 0x7FF);
  std::uint64_t fraction = bits & ((std::uint64_t(1) << 52) - 1);
  unsigned lead = biased ? 1 : 0;
  int exponent = biased ? biased - 1023 : (fraction ? -1022 : 0);
  int shown = 13;
  if (precision >= 0 && precision < 13) {
    const int shift = 4 * (13 - precision);
    const std::uint64_t rest = fraction & ((std::uint64_t(1) << shift) - 1), half = std::uint64_t(1) << (shift - 1);
    fraction >>= shift;
    // At precision 0 the leading digit decides a tie: 1.5 has lead 1, which is odd, so it rounds
    // up to 0x2p+0.
    const bool odd = precision == 0 ? (lead & 1) != 0 : (fraction & 1) != 0;
    if (rest > half || (rest == half && odd)) ++fraction;
    if (fraction >> (4 * precision)) {  // carried into the leading digit
      fraction = 0;
      ++lead;
    }
    shown = precision;
  } else if (precision < 0) {
    // Without a precision, only as many hex digits are shown as the value needs: 1.5 gives
    // 0x1.8p+0, and 1.0 has none at all.
    while (shown > 0 && (fraction & 0xF) == 0) {
      fraction >>= 4;
      --shown;
    }
  }
  const wchar_t* hex = upper ? L"0123456789ABCDEF" : L"0123456789abcdef";
  // The prefix already holds the sign, so 0x lands after it and zero padding goes between 0x and
  // the digits.
  prefix.append(upper ? L"0X" : L"0x");
  stringx s(1, hex[lead]);
  if (shown > 0 || precision > 0 || alt) s.push_back(L'.');
  for (int i = shown - 1; i >= 0; --i) s.push_back(hex[(fraction >> (4 * i)) & 0xF]);
  for (int i = shown; i < precision; ++i) s.push_back(L'0');
  s.push_back(upper ? L'P' : L'p');
  s.push_back(exponent < 0 ? L'-' : L'+');
  stringx e;
  for (unsigned v = unsigned(exponent < 0 ? -exponent : exponent); v || e.empty(); v /= 10)
    e.insert(std::size_t(0), 1, wchar_t(L'0' + v % 10));
  return s + e;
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
  stringx body;
  for (std::uint64_t v = magnitude; v; v /= radix) body.insert(std::size_t(0), 1, symbols[v % radix]);
  // The loop above yields no digits for zero. A missing precision prints 0, an explicit precision
  // of 0 prints nothing.
  if (precision < 0 && magnitude == 0) body = L"0";
  if (precision > int(body.length())) body.insert(std::size_t(0), std::size_t(precision - int(body.length())), L'0');
  stringx prefix = (conv == L'd' || conv == L'i') ? sign_of(form, negative) : stringx();
  // The octal mark is a leading zero in the body itself, added only if precision has not already
  // put one there; it also makes zero at precision 0 visible.
  if (alt && radix == 8 && (body.empty() || body[0] != L'0')) body.insert(std::size_t(0), 1, L'0');
  if (alt && radix == 16 && magnitude != 0) prefix.append(conv == L'X' ? L"0X" : L"0x");
  // A given precision switches zero padding off for integers, which includes p, whose precision is
  // set above. Floats keep it.
  pad_number(out, form, prefix, body, form.zero && !form.left && precision < 0);
}

void append_float(stringx& out, const number_form& form, double value) {
  const wchar_t conv = form.conversion;
  const bool upper = is_upper(conv);
  const wchar_t lower = upper ? wchar_t(conv + (L'a' - L'A')) : conv;
  if (lower != L'e' && lower != L'f' && lower != L'g' && lower != L'a') return;
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  // Taken from the sign bit, not by comparing with zero, so that -0.0 prints its minus.
  const bool negative = (bits >> 63) != 0;
  if (((bits >> 52) & 0x7FF) == 0x7FF) {
    const bool nan = (bits & ((std::uint64_t(1) << 52) - 1)) != 0;
    const stringx text = nan ? (upper ? L"NAN" : L"nan") : (upper ? L"INF" : L"inf");
    // Infinities and NaNs are padded with spaces even under the '0' flag, as zeros would read as
    // digits.
    pad_number(out, form, sign_of(form, negative && !nan), text, false);
    return;
  }
  stringx prefix = sign_of(form, negative), body;
  if (lower == L'a') {
    body = hexadecimal(value, form.precision, form.alt, upper, prefix);
  } else {
    digit_list digits;
    int point;
    exact_digits(value, digits, point);
    const int precision = form.precision < 0 ? 6 : form.precision;
    if (lower == L'f') body = fixed(digits, point, precision, form.alt);
    else if (lower == L'e') body = scientific(digits, point, precision, form.alt, upper);
    else body = general(digits, point, form.precision, form.alt, upper);
  }
  pad_number(out, form, prefix, body, form.zero && !form.left);
}

}  // namespace lk

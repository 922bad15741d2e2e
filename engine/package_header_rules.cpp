// The package header's value rules.
#include "engine/package_header_rules.h"

#include <map>

namespace lkengine {
namespace header_rules {
namespace {

// Only ASCII letters are folded; other characters compare exactly.
char16_t lower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

bool same_name(const text& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i]; ++i)
    if (lower(a[i]) != lower(char16_t(b[i]))) return false;
  // Both must end together: "Count" against "Counts" leaves the loop without a mismatch but fails
  // here.
  return i == a.size() && !b[i];
}

int digit_value(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  c = lower(c);
  if (c >= u'a' && c <= u'z') return c - u'a' + 10;
  // 99 lies above the bases used here (8, 10 and 16), so a character that is no digit ends the
  // loop in read_number.
  return 99;
}

struct number {
  std::uint64_t magnitude = 0;  // saturated at the largest 64-bit value
  bool negative = false;
  std::size_t end = 0;          // where the number stopped; its start when there was none
};

// The C library's number reading on UTF-16 text: blanks, an optional sign,
// then digits of `base`; base 0 takes "0x" as hexadecimal and a leading 0
// as octal.
number read_number(const text& s, std::size_t from, int base) {
  number n;
  n.end = from;
  std::size_t i = from;
  while (i < s.size() && (s[i] == u' ' || s[i] == u'\t')) ++i;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) n.negative = s[i++] == u'-';
  if (base == 0) {
    base = 10;
    if (i < s.size() && s[i] == u'0') {
      // The 0 itself is still read as a digit, so "0" is a valid zero, while "08" gives 0 and
      // stops before the 8.
      base = 8;
      // The prefix counts only with a hexadecimal digit behind it; "0x" alone reads as 0 and stops
      // at the x.
      if (i + 2 < s.size() && lower(s[i + 1]) == u'x' && digit_value(s[i + 2]) < 16) {
        base = 16;
        i += 2;
      }
    }
  }
  const std::size_t digits = i;
  for (; i < s.size() && digit_value(s[i]) < base; ++i) {
    const unsigned d = unsigned(digit_value(s[i]));
    // Tested before multiplying, as the product could overflow. Once saturated the value stays so,
    // but the loop still consumes the remaining digits, so end lies behind the whole number.
    if (n.magnitude > (UINT64_MAX - d) / unsigned(base)) n.magnitude = UINT64_MAX;
    else n.magnitude = n.magnitude * unsigned(base) + d;
  }
  // Blanks or a sign without digits are given back: end equals from, which is how parse_sizes
  // recognises that there is no number.
  if (i == digits) return number{0, false, from};
  n.end = i;
  return n;
}

// wcstoul: beyond 32 bits the largest value; a negative number wraps.
std::uint32_t to_u32(const number& n) {
  // Tested before the sign, so "-4294967297" also gives 0xFFFFFFFF, whereas "-4294967295" wraps to
  // 1.
  if (n.magnitude > 0xFFFFFFFFu) return 0xFFFFFFFFu;
  return n.negative ? std::uint32_t(0u - std::uint32_t(n.magnitude)) : std::uint32_t(n.magnitude);
}

// _wtoi: decimal, saturated at the signed 32-bit limits.
int to_int(const number& n) {
  if (n.magnitude > 0x7FFFFFFFu) return n.negative ? -0x7FFFFFFF - 1 : 0x7FFFFFFF;
  return n.negative ? -int(n.magnitude) : int(n.magnitude);
}

}  // namespace

// "package.11#2:0x80004005" becomes call "package.11", ordinal 2 and the code 0x80004005 as a
// negative 32-bit number.
std::vector<fault> parse_faults(const text& list) {
  std::vector<fault> faults;
  std::size_t from = 0;
  while (from < list.size()) {
    std::size_t semi = list.find(u';', from);
    text entry = list.substr(from, semi == text::npos ? text::npos : semi - from);
    from = semi == text::npos ? list.size() : semi + 1;
    // The last colon separates the code, so earlier ones stay part of the call.
    std::size_t colon = entry.rfind(u':');
    if (colon == text::npos || colon == 0) continue;
    fault f;
    f.call = entry.substr(0, colon);
    // Text without a number gives code 0, and the entry is kept.
    f.code = std::int32_t(to_u32(read_number(entry, colon + 1, 0)));
    std::size_t hash = f.call.find(u'#');
    if (hash != text::npos) {
      // Read before the erase below removes it; a '#' without a number gives 0, meaning every
      // occurrence.
      f.ordinal = to_int(read_number(f.call, hash + 1, 10));
      f.call.erase(hash);
    }
    std::size_t blanks = f.call.find_first_not_of(u' ');
    f.call.erase(0, blanks == text::npos ? f.call.size() : blanks);
    if (!f.call.empty()) faults.push_back(f);
  }
  return faults;
}

std::vector<std::uint32_t> parse_sizes(const text& list) {
  std::vector<std::uint32_t> sizes;
  std::size_t i = 0;
  while (i < list.size()) {
    const number n = read_number(list, i, 0);
    // Also guarantees progress: past this line end is greater than i. "4096, 0x10,x" gives 4096
    // and 16, then stops at the x.
    if (n.end == i) break;
    sizes.push_back(to_u32(n));
    i = n.end;
    while (i < list.size() && (list[i] == u',' || list[i] == u' ')) ++i;
  }
  return sizes;
}

std::uint64_t parse_size(const text& value) {
  const number n = read_number(value, 0, 0);
  if (n.magnitude == UINT64_MAX) return UINT64_MAX;
  return n.negative ? 0 - n.magnitude : n.magnitude;
}

text cabinet_path(const text& header_path, const text& cabinet) {
  if (cabinet.empty()) {
    // Looking for both characters keeps a dot in a folder name from being taken for the extension:
    // "C:\pkg.1\data" becomes "C:\pkg.1\data.cab".
    std::size_t dot = header_path.find_last_of(u".\\");
    return (dot != text::npos && header_path[dot] == u'.' ? header_path.substr(0, dot) : header_path) + u".cab";
  }
  if (cabinet.find(u'\\') != text::npos) return cabinet;
  std::size_t slash = header_path.find_last_of(u'\\');
  return header_path.substr(0, slash == text::npos ? 0 : slash + 1) + cabinet;
}

std::vector<text> file_names(const entries& files_section) {
  // Count is looked up in a pass of its own because it may stand after the File entries.
  int count = 0;
  for (const auto& e : files_section) {
    if (!same_name(e.first, "Count")) continue;
    count = to_int(read_number(e.second, 0, 10));
    break;
  }
  // Ordered by number, so File10 follows File2; gaps in the numbering are simply passed over.
  std::map<std::uint64_t, text> by_number;
  for (const auto& e : files_section) {
    const text& key = e.first;
    // Lengths 5 to 14 mean "File" and one to ten digits, enough for the largest Count and too few
    // to overflow n. A leading 0 is refused, so "File01" is not another File1.
    if (key.size() < 5 || key.size() > 14 || lower(key[0]) != u'f' || lower(key[1]) != u'i' || lower(key[2]) != u'l' ||
        lower(key[3]) != u'e' || key[4] == u'0')
      continue;
    std::uint64_t n = 0;
    bool digits = true;
    for (std::size_t i = 4; i < key.size() && digits; ++i) {
      if (key[i] < u'0' || key[i] > u'9') digits = false;
      else n = n * 10 + unsigned(key[i] - u'0');
    }
    // Count is checked for being positive before the cast, which would turn a negative one into a
    // huge limit. Empty values drop out before the insertion, so "File1=" does not block a later
    // File1 that has a name.
    if (!digits || n == 0 || count <= 0 || n > std::uint64_t(count) || e.second.empty()) continue;
    by_number.emplace(n, e.second);  // the first of repeated keys stays
  }
  std::vector<text> names;
  for (auto& entry : by_number) names.push_back(entry.second);
  return names;
}

}  // namespace header_rules
}  // namespace lkengine

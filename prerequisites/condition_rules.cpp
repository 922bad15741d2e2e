// Decision tables of the prerequisite conditions (registry and file tests),
// and the number, version and date forms of .prq attribute values.
#include "prerequisites/condition_rules.h"

namespace prq {

// Two kinds of function work together here: parsers that turn attribute text into numbers or pairs
// of halves, and result functions that say whether a condition holds. Version and date tests
// reduce both sides to halves, and compare_halves gives the sign that the comparison code is then
// applied to. A missing key, value or file has its own result function, so the comparing ones
// expect data that was really read. No state is shared, and each answer depends on the arguments
// alone.
std::uint32_t number(const wchar_t* text) {
  return std::uint32_t(lk::wcs_to_long(text ? text : L"", nullptr, 10));
}

int compare_halves(halves a, halves b) {
  if (a.high != b.high) return a.high < b.high ? -1 : 1;
  if (a.low != b.low) return a.low < b.low ? -1 : 1;
  return 0;
}

halves parse_version(const stringx& text) {
  std::uint32_t part[4] = {0, 0, 0, 0};
  int from = 0;
  for (int i = 0; i < 4 && from <= text.length(); ++i) {
    // The number stops at the dot that ends its part.
    part[i] = number(text.c_str() + from) & 0xFFFFu;
    int dot = text.find(L'.', from);
    if (dot < 0) break;
    from = dot + 1;
  }
  halves v;
  v.high = (part[0] << 16) | part[1];
  v.low = (part[2] << 16) | part[3];
  return v;
}

halves parse_file_date(const stringx& text) {
  halves d;
  // Each number stops at the dot.
  int dot = text.find(L'.');
  d.high = number(text.c_str());
  if (dot >= 0) d.low = number(text.c_str() + dot + 1);
  return d;
}

std::uint32_t registry_view(std::uint32_t bits, bool is_64bit_os) {
  if (!is_64bit_os) return 0;
  // Bit 1 is tested first, so Bits of 3 select 0x0200.
  if (bits & 1) return 0x0200;
  if (bits & 2) return 0x0100;
  return 0;
}

bool split_registry_path(const stringx& path, lk::stringx_exact& root_name, stringx& subkey) {
  if (path.empty()) return false;
  int slash = path.find(L'\\');
  if (slash < 0) {
    root_name = lk::stringx_exact(path.c_str(), path.size());
    subkey = path;
    return true;
  }
  // Only the first backslash is tested: "HKEY_USERS\" is refused, while "HKEY_USERS\A\" passes
  // with the subkey "A\".
  if (slash == path.length() - 1) return false;
  root_name = lk::stringx_exact(path.c_str(), std::size_t(slash));
  subkey = path.substr(slash + 1);
  return true;
}

const wchar_t* const kRegistryRootNames[7] = {
    L"HKEY_CLASSES_ROOT",     L"HKEY_CURRENT_USER",   L"HKEY_LOCAL_MACHINE", L"HKEY_USERS",
    L"HKEY_PERFORMANCE_DATA", L"HKEY_CURRENT_CONFIG", L"HKEY_DYN_DATA"};

std::uint32_t registry_root(const wchar_t* name, std::size_t length) {
  for (std::uint32_t i = 0; i < 7; ++i) {
    const wchar_t* root = kRegistryRootNames[i];
    if (lk::wlen(root) == length && lk::char_traits_exact::compare(root, name, length) == 0) return 0x80000000u + i;
  }
  return 0;
}

std::uint32_t registry_root(const wchar_t* name) { return name ? registry_root(name, lk::wlen(name)) : 0; }

bool registry_missing_result(std::uint32_t type, std::uint32_t comparison) {
  if (type == type_registry_key) return comparison == compare_less;
  // A missing value also counts as different from whatever was expected.
  return comparison == compare_less || comparison == compare_not_equal;
}

bool registry_key_result(std::uint32_t comparison) { return comparison == compare_equal; }

bool registry_dword_result(std::uint32_t comparison, std::uint32_t actual, std::uint32_t expected) {
  switch (comparison) {
    case compare_equal: return actual == expected;
    case compare_less: return actual < expected;
    case compare_greater: return actual > expected;
    // All expected bits must be set: for expected 5, actual 7 holds and 3 does not.
    case compare_contains: return (actual & expected) == expected;
    case compare_not_equal: return actual != expected;
    default: return true;  // 8 and unknown codes hold for a number
  }
}

bool registry_text_result(std::uint32_t type, std::uint32_t comparison, const stringx& actual, const stringx& expected) {
  if (comparison == compare_begins) return actual.starts_with(expected.c_str());
  if (comparison == compare_contains) return actual.find(expected.c_str()) >= 0;
  // Versions compare as numbers, so "10.0" is above "9.0", which a text comparison would order the
  // other way.
  int order = type == type_registry_version ? compare_halves(parse_version(actual), parse_version(expected))
                                            : actual.compare(expected);
  switch (comparison) {
    case compare_equal: return order == 0;
    case compare_less: return order < 0;
    case compare_greater: return order > 0;
    case compare_not_equal: return order != 0;
    default: return true;
  }
}

bool file_missing_result(std::uint32_t comparison) { return comparison == compare_less; }

bool file_exists_result(std::uint32_t comparison) { return comparison == compare_equal; }

bool file_date_result(std::uint32_t comparison, halves actual, halves expected) {
  int order = compare_halves(actual, expected);
  switch (comparison) {
    case compare_equal: return order == 0;
    case compare_less: return order <= 0;
    // A later date than expected: the reading authors give the code.
    case compare_greater: return order > 0;
    default: return false;
  }
}

bool file_version_result(std::uint32_t comparison, halves actual, halves expected) {
  int order = compare_halves(actual, expected);
  switch (comparison) {
    case compare_equal: return order == 0;
    case compare_less: return order < 0;
    case compare_greater: return order > 0;
    // Codes without a meaning for a file version fail here, whereas the registry tests let unknown
    // codes hold.
    default: return false;
  }
}

}  // namespace prq

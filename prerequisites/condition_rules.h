// The decision tables of the prerequisite conditions: numbers, versions and
// file dates as .prq files write them, and what each comparison code means
// for a registry or file test. Pure code: the machine is read elsewhere.
#pragma once
#include <cstdint>

#include "foundation/stringx.h"

namespace prq {

// Condition types and comparison codes of a `condition` element.
enum condition_type : std::uint32_t {
  type_registry_key = 1,
  type_registry_value = 2,
  type_file_exists = 4,
  type_file_date = 8,
  type_file_version = 16,
  type_registry_version = 32,
};
enum comparison_code : std::uint32_t {
  compare_equal = 1,
  compare_less = 2,
  compare_greater = 4,
  compare_begins = 8,
  compare_contains = 16,
  compare_not_equal = 32,
};

// A decimal attribute read as wcstol does it (blanks, sign, saturation at
// the signed 32-bit limits, 0 when not numeric), its bits used unsigned.
std::uint32_t number(const wchar_t* text);
template <class T>
std::uint32_t number(const _stringx<T>& text) { return number(text.c_str()); }

// Two 32-bit halves compared high half first: a file version
// (a.b.c.d as a*65536+b, c*65536+d) or a FILETIME.
struct halves {
  std::uint32_t high = 0;
  std::uint32_t low = 0;
};
int compare_halves(halves a, halves b);
// "a.b.c.d": at most four parts, each a signed number cut to 16 bits,
// missing parts 0.
halves parse_version(const stringx& text);
// "high.low" of a local FILETIME, each half a signed 32-bit number.
halves parse_file_date(const stringx& text);

// The registry view flag (KEY_WOW64_32KEY 0x0200 / KEY_WOW64_64KEY 0x0100)
// that a condition's Bits select; 0 for the launcher's default view.
std::uint32_t registry_view(std::uint32_t bits, bool is_64bit_os);

// A registry Path split at its first backslash. False when it cannot name
// a key (empty, or ending in that backslash). Without a backslash the whole
// text is both the root name and the subkey.
bool split_registry_path(const stringx& path, lk::stringx_exact& root_name, stringx& subkey);
// The seven root names, in the order of their predefined keys from
// 0x80000000 on.
extern const wchar_t* const kRegistryRootNames[7];
// The predefined key (0x80000000..0x80000006) of one of the seven root
// names, compared exactly; 0 for any other name.
std::uint32_t registry_root(const wchar_t* name, std::size_t length);
std::uint32_t registry_root(const wchar_t* name);

// Outcomes of the registry test.
bool registry_missing_result(std::uint32_t type, std::uint32_t comparison);
bool registry_key_result(std::uint32_t comparison);
bool registry_dword_result(std::uint32_t comparison, std::uint32_t actual, std::uint32_t expected);
bool registry_text_result(std::uint32_t type, std::uint32_t comparison, const stringx& actual, const stringx& expected);

// Outcomes of the file test.
bool file_missing_result(std::uint32_t comparison);
bool file_exists_result(std::uint32_t comparison);
bool file_date_result(std::uint32_t comparison, halves actual, halves expected);
bool file_version_result(std::uint32_t comparison, halves actual, halves expected);

}  // namespace prq

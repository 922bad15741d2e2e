// Decision tables of the registry and file conditions, and the number,
// version and date forms of .prq values.
#include "prerequisites/condition_rules.h"

#include <gtest/gtest.h>

#include "tests/unit/foundation/test_text.h"

namespace {

using prq::halves;

// The expected values follow wcstol with a 32-bit long. Leading blanks are skipped, reading stops
// at the first character that is no digit, and text without digits gives 0. Out-of-range input is
// clamped before it is taken as unsigned: 99999999999 becomes 2147483647, and -99999999999 becomes
// -2147483648, which reads as 2147483648.
TEST(ConditionRules, NumbersAreWcstolBaseTenUsedUnsigned) {
  EXPECT_EQ(0u, prq::number(L""));
  EXPECT_EQ(0u, prq::number(L"abc"));
  EXPECT_EQ(12u, prq::number(L"  12abc"));
  EXPECT_EQ(4294967295u, prq::number(L"-1"));
  EXPECT_EQ(2147483647u, prq::number(L"99999999999"));
  EXPECT_EQ(2147483648u, prq::number(L"-99999999999"));
  // Base ten stops at the "x", so this is 0 and not 16.
  EXPECT_EQ(0u, prq::number(L"0x10"));
}

TEST(ConditionRules, VersionsAndDates) {
  auto v = [](const wchar_t* t) { return prq::parse_version(t); };
  // The first two parts share the high half at 16 bits apiece, 4 << 16 | 5. The third and fourth
  // share the low half, and a missing part counts as 0, so "4.5.2" has 2 << 16 there.
  EXPECT_EQ(0x00040005u, v(L"4.5.2").high);
  EXPECT_EQ(0x00020000u, v(L"4.5.2").low);
  EXPECT_GT(prq::compare_halves(v(L"4.5.2"), v(L"4.5")), 0);
  EXPECT_EQ(0, prq::compare_halves(v(L"1.2.3.4.5"), v(L"1.2.3.4")));
  // Parts are cut to 16 bits: -1 leaves 0xFFFF, and 65537 (0x10001) leaves 1.
  EXPECT_EQ(0xFFFFu, v(L"-1").high >> 16);
  EXPECT_EQ(0x00010000u, v(L"65537.0").high);
  EXPECT_EQ(0, prq::compare_halves(v(L""), halves()));
  // The high halves decide first: 0x00060000 is below 0x00060001, so the large third part does not
  // count.
  EXPECT_LT(prq::compare_halves(v(L"6.0.65535.1"), v(L"6.1")), 0);

  // Unlike a version part, a date part fills a whole 32-bit half, so -2 wraps to 0xFFFFFFFE.
  // Without a dot the low half is 0.
  halves d = prq::parse_file_date(L"30000000.-2");
  EXPECT_EQ(30000000u, d.high);
  EXPECT_EQ(0xFFFFFFFEu, d.low);
  EXPECT_EQ(0u, prq::parse_file_date(L"7").low);
}

TEST(ConditionRules, PartsAreNumbersUpToTheirSeparator) {
  const struct {
    const wchar_t* text;
    std::uint32_t high, low;
  } versions[] = {
      {L"1.-2.+3. 4", 0x0001FFFEu, 0x00030004u}, {L"1..2", 0x00010000u, 0x00020000u},
      {L" 7 .x8.9", 0x00070000u, 0x00090000u},    {L".5", 0x00000005u, 0},
      {L"3.", 0x00030000u, 0},
  };
  for (const auto& c : versions) {
    halves v = prq::parse_version(c.text);
    EXPECT_EQ(c.high, v.high) << u8(c.text);
    EXPECT_EQ(c.low, v.low) << u8(c.text);
  }
  const struct {
    const wchar_t* text;
    std::uint32_t high, low;
  } dates[] = {{L"-1.5", 0xFFFFFFFFu, 5}, {L" .7", 0, 7}, {L"9.", 9, 0}, {L"4.3.2", 4, 3}};
  for (const auto& c : dates) {
    halves d = prq::parse_file_date(c.text);
    EXPECT_EQ(c.high, d.high) << u8(c.text);
    EXPECT_EQ(c.low, d.low) << u8(c.text);
  }
}

TEST(ConditionRules, RegistryPathsAndRoots) {
  lk::stringx_exact root;
  stringx sub;
  // The text is cut at the first backslash, and later backslashes stay in the subkey.
  ASSERT_TRUE(prq::split_registry_path(L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Foo", root, sub));
  EXPECT_TRUE(root == L"HKEY_LOCAL_MACHINE");
  EXPECT_EQ(L"SOFTWARE\\Foo", sub);
  // Without a backslash the whole text comes back as both root and subkey. A backslash with
  // nothing after it is refused, as is an empty path.
  ASSERT_TRUE(prq::split_registry_path(L"HKEY_USERS", root, sub));
  EXPECT_TRUE(root == L"HKEY_USERS");
  EXPECT_EQ(L"HKEY_USERS", sub);
  EXPECT_FALSE(prq::split_registry_path(L"HKEY_USERS\\", root, sub));
  EXPECT_FALSE(prq::split_registry_path(L"", root, sub));

  // The results are the numeric values of the predefined Windows root handles. Names must match in
  // full and in case; others give 0.
  EXPECT_EQ(0x80000000u, prq::registry_root(L"HKEY_CLASSES_ROOT"));
  EXPECT_EQ(0x80000002u, prq::registry_root(L"HKEY_LOCAL_MACHINE"));
  EXPECT_EQ(0x80000006u, prq::registry_root(L"HKEY_DYN_DATA"));
  EXPECT_EQ(0u, prq::registry_root(L"hkey_local_machine"));
  EXPECT_EQ(0u, prq::registry_root(L"HKLM"));

  // The first argument picks the flag: 1 and 3 give 0x200, 2 gives 0x100 and 4 gives none. With
  // false as the second argument even 2 gives 0.
  EXPECT_EQ(0x200u, prq::registry_view(1, true));
  EXPECT_EQ(0x200u, prq::registry_view(3, true));
  EXPECT_EQ(0x100u, prq::registry_view(2, true));
  EXPECT_EQ(0u, prq::registry_view(4, true));
  EXPECT_EQ(0u, prq::registry_view(2, false));
}

TEST(ConditionRules, RegistryOutcomes) {
  // comparison: 1 2 4 8 16 32 64
  const unsigned codes[] = {1, 2, 4, 8, 16, 32, 64};
  const struct {
    const char* what;
    bool expected[7];
    bool (*rule)(unsigned);
  } rows[] = {
      {"key present", {1, 0, 0, 0, 0, 0, 0}, [](unsigned c) { return prq::registry_key_result(c); }},
      {"key missing", {0, 1, 0, 0, 0, 0, 0}, [](unsigned c) { return prq::registry_missing_result(1, c); }},
      {"value missing", {0, 1, 0, 0, 0, 1, 0}, [](unsigned c) { return prq::registry_missing_result(2, c); }},
      {"version missing", {0, 1, 0, 0, 0, 1, 0}, [](unsigned c) { return prq::registry_missing_result(32, c); }},
      {"dword 5 vs 4", {0, 0, 1, 1, 1, 1, 1}, [](unsigned c) { return prq::registry_dword_result(c, 5, 4); }},
      {"dword 4 vs 5", {0, 1, 0, 1, 0, 1, 1}, [](unsigned c) { return prq::registry_dword_result(c, 4, 5); }},
      {"dword 6 vs 5 bits", {0, 0, 1, 1, 0, 1, 1}, [](unsigned c) { return prq::registry_dword_result(c, 6, 5); }},
      {"text Hello World vs hello", {0, 0, 1, 1, 1, 1, 1},
       [](unsigned c) { return prq::registry_text_result(2, c, L"Hello World", L"hello"); }},
      {"text Hello World vs WORLD", {0, 1, 0, 0, 1, 1, 1},
       [](unsigned c) { return prq::registry_text_result(2, c, L"Hello World", L"WORLD"); }},
      {"text ABC vs abc", {1, 0, 0, 1, 1, 0, 1},
       [](unsigned c) { return prq::registry_text_result(2, c, L"ABC", L"abc"); }},
      // Letters are compared folded to lower case: "_" (0x5F) sorts before "A".
      {"text _ vs A", {0, 1, 0, 0, 0, 1, 1}, [](unsigned c) { return prq::registry_text_result(2, c, L"_", L"A"); }},
      {"version 4.5.2 vs 4.5", {0, 0, 1, 1, 1, 1, 1},
       [](unsigned c) { return prq::registry_text_result(32, c, L"4.5.2", L"4.5"); }},
      {"version 4.5 vs 4.5.0.0", {1, 0, 0, 0, 0, 0, 1},
       [](unsigned c) { return prq::registry_text_result(32, c, L"4.5", L"4.5.0.0"); }},
      {"version 10.0 vs 9.9", {0, 0, 1, 0, 0, 1, 1},
       [](unsigned c) { return prq::registry_text_result(32, c, L"10.0", L"9.9"); }},
      {"empty text vs 1", {0, 1, 0, 0, 0, 1, 1}, [](unsigned c) { return prq::registry_text_result(2, c, L"", L"1"); }},
  };
  // Column i belongs to codes[i], so a new code needs a new column in the rows and a higher loop
  // bound.
  for (const auto& row : rows)
    for (int i = 0; i < 7; ++i) EXPECT_EQ(row.expected[i], row.rule(codes[i])) << row.what << ", comparison " << codes[i];
}

TEST(ConditionRules, FileOutcomes) {
  // The two differ in the low half alone, by one, which is the smallest step a comparison must
  // notice.
  halves v1 = prq::parse_version(L"1.2.3.4"), v2 = prq::parse_version(L"1.2.3.5");
  const unsigned codes[] = {1, 2, 4, 8};
  // The "newer" and "later" rows swap a and b instead of using other values. Equal dates satisfy
  // both 1 and 2, while equal versions satisfy 1 alone. No row accepts 8.
  const struct {
    const char* what;
    bool expected[4];
    bool (*rule)(unsigned, halves, halves);
  } rows[] = {
      {"missing", {0, 1, 0, 0}, [](unsigned c, halves, halves) { return prq::file_missing_result(c); }},
      {"exists", {1, 0, 0, 0}, [](unsigned c, halves, halves) { return prq::file_exists_result(c); }},
      {"version older", {0, 1, 0, 0}, [](unsigned c, halves a, halves b) { return prq::file_version_result(c, a, b); }},
      {"version newer", {0, 0, 1, 0}, [](unsigned c, halves a, halves b) { return prq::file_version_result(c, b, a); }},
      {"version equal", {1, 0, 0, 0}, [](unsigned c, halves a, halves) { return prq::file_version_result(c, a, a); }},
      {"date older", {0, 1, 0, 0}, [](unsigned c, halves a, halves b) { return prq::file_date_result(c, a, b); }},
      {"date equal", {1, 1, 0, 0}, [](unsigned c, halves a, halves) { return prq::file_date_result(c, a, a); }},
      {"date later", {0, 0, 1, 0}, [](unsigned c, halves a, halves b) { return prq::file_date_result(c, b, a); }},
  };
  // The same pair serves as versions and as dates, since both rules take halves.
  for (const auto& row : rows)
    for (int i = 0; i < 4; ++i) EXPECT_EQ(row.expected[i], row.rule(codes[i], v1, v2)) << row.what << ", comparison " << codes[i];
}

}  // namespace

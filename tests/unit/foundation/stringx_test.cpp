/*
 * Checks stringx together with two free helpers, lk::wcs_to_long and lk::to_utf8, mostly by
 * running tables of inputs against fixed results. An equality between a stringx and a literal
 * ignores ASCII case, so it cannot show a wrong letter case; where the exact text matters, the
 * result first goes through u8 and is compared as narrow text. Two tests set the thread's last
 * error, run string operations and read it back, because callers must be able to build a message
 * before they look at the error code.
 */
#include "foundation/stringx.h"

#include <gtest/gtest.h>

#include "tests/unit/foundation/test_text.h"

namespace {

// The folded order differs from the raw one: 'a' (97) is above 'A' (65), yet "abc" sorts before
// "ABCD" because after folding it is a mere prefix. The second line holds the upper and lower case
// of one non-ASCII letter, which must stay different.
TEST(StringxTest, ComparisonsFoldOnlyAsciiLetters) {
  EXPECT_TRUE(stringx(L"Setup.INI").equals(L"setup.ini"));
  EXPECT_FALSE(stringx(L"\u00c4").equals(L"\u00e4"));
  EXPECT_LT(stringx(L"abc").compare(stringx(L"ABCD")), 0);
  EXPECT_GT(stringx(L"b").compare(stringx(L"A")), 0);
  EXPECT_EQ(stringx(L"x"), L"X");
}

TEST(StringxTest, SearchesAreCaseInsensitive) {
  // Only find uses from; rfind looks through the whole text, so "bc" in "abcABC" is found at 1 and
  // last at 4. An empty needle matches at any start up to the length, 3 for "abc", while a start
  // of 4 gives -1; rfind puts it at the end.
  const struct { const wchar_t* hay; const wchar_t* needle; int from; int find; int rfind; } cases[] = {
      {L"0x1A", L"0X", 0, 0, 0},
      {L"abcABC", L"bc", 0, 1, 4},
      {L"abcABC", L"BC", 2, 4, 4},
      {L"abc", L"", 3, 3, 3},
      {L"abc", L"", 4, -1, 3},
      {L"abc", L"zz", 0, -1, -1},
  };
  for (const auto& c : cases) {
    stringx s(c.hay);
    EXPECT_EQ(s.find(c.needle, c.from), c.find) << u8(c.hay) << " / " << u8(c.needle);
    EXPECT_EQ(s.rfind(c.needle), c.rfind) << u8(c.hay) << " / " << u8(c.needle);
  }
  EXPECT_EQ(stringx(L"a;b,c").find_first_of(L",;", 0), 1);
  // Starting at 2 passes over the ';' at 1, so the ',' at 3 is the first hit.
  EXPECT_EQ(stringx(L"a;b,c").find_first_of(L",;", 2), 3);
}

TEST(StringxTest, EditingOperations) {
  // Both 'X' and 'x' match, and the inserted "xx" is not searched again, or the replacement would
  // never end.
  EXPECT_EQ(stringx(L"aXbxc").replace_all(L"x", L"xx"), L"axxbxxc");
  EXPECT_EQ(stringx(L"  \tmid \r\n").trim(), L"mid");
  EXPECT_EQ(stringx(L"--a--").trim(L"-"), L"a");
  EXPECT_EQ(stringx(L"dir\\").remove_last_if(L'\\'), L"dir");
  EXPECT_EQ(stringx(L"dir").append_if_missing(L'\\'), L"dir\\");
  // A count of -1 means the rest of the text; a start past the end, as in the next line, gives an
  // empty string and not an error.
  EXPECT_EQ(stringx(L"hello").substr(1, -1), L"ello");
  EXPECT_EQ(stringx(L"hello").substr(10), L"");
  EXPECT_EQ(stringx(L"hello").erase(1, 3), L"ho");
  EXPECT_EQ(stringx(L"hello").replace(0, 1, L"J"), L"Jello");
}

TEST(StringxTest, FormatUsesWideMeaningOfPercentS) {
  stringx s;
  // %s and %ls take wide text and %S takes narrow text. 2.25 is an exact tie in binary and rounds
  // to the even digit, 2.2, which the width of 5 pads with two spaces.
  s.format(L"%s=%d 0x%04x %S %ls|%-4s|%5.1f", L"key", -5, 0x409, "narrow", L"w", L"ab", 2.25);
  EXPECT_EQ(u8(s), "key=-5 0x0409 narrow w|ab  |  2.2");
  stringx long_text(5000, L'z');
  // 5000 characters plus the two brackets: a long argument is not cut.
  EXPECT_EQ(stringx::formatted(L"<%s>", long_text.c_str()).length(), 5002);
  EXPECT_EQ(u8(stringx::formatted(L"%u %lu %I64d %%", 4000000000u, 7ul, (long long)-1)), "4000000000 7 -1 %");
}

// Conversions the formatter does not perform are text: copied as written,
// taking no argument, so the arguments after them keep their places and
// nothing is ever written through one (%n).
TEST(StringxTest, FormatCopiesUnknownConversionsAsWritten) {
  int written = -1;
  EXPECT_EQ(u8(stringx::formatted(L"a%nb", &written)), "a%nb");
  EXPECT_EQ(written, -1);
  EXPECT_EQ(u8(stringx::formatted(L"a%nb%d", 5)), "a%nb5");
  // The star in %*n takes no argument either, as the whole conversion is copied. So 7 is still
  // there for the %d after %k, and the text "t" for the final %s.
  EXPECT_EQ(u8(stringx::formatted(L"%lln|%hhn|%*n|%k%d|%5.2q%s", 7, L"t")), "%lln|%hhn|%*n|%k7|%5.2qt");
  EXPECT_EQ(u8(stringx::formatted(L"100%")), "100%");
  EXPECT_EQ(u8(stringx::formatted(L"100%5")), "100%5");
  // '*' still takes its argument for a conversion that is performed.
  EXPECT_EQ(u8(stringx::formatted(L"[%*d|%-*s|%.*s]", 4, 7, 3, L"a", 2, L"xyz")), "[   7|a  |xy]");
  // Widths written in the format are capped rather than filled to any size.
  EXPECT_EQ(stringx::formatted(L"%99999999999d", 1).length(), 4096);
  // The precision is capped at 4096 digits, and "1." in front of them makes 4098.
  EXPECT_EQ(stringx::formatted(L"%.99999999999f", 1.0).length(), 4098);
}

TEST(StringxTest, BytesRoundTripInEveryUnicodeForm) {
  const wchar_t text[] = L"Gr\u00fc\u00dfe \u20ac";
  // Little-endian UTF-16, big-endian UTF-16 and UTF-8. The text has characters that take one, two
  // and three bytes in UTF-8.
  for (unsigned cp : {1200u, 1201u, 65001u}) {
    stringx s(text);
    std::vector<char> bytes = s.to_bytes(cp);
    stringx back;
    back.from_bytes(bytes.data(), int(bytes.size()), cp);
    EXPECT_EQ(u8(back), u8(text)) << "code page " << cp;
  }
  unsigned char be[] = {0x00, 'A', 0x00, 'b'};
  EXPECT_EQ(stringx().from_bytes(be, 4, 1201), L"Ab");
  unsigned char odd[] = {'A', 0x00, 'B'};
  EXPECT_EQ(stringx().from_bytes(odd, 3, 1200), L"A") << "a trailing odd byte is dropped";
  // Two letters and the terminator, at two bytes each.
  EXPECT_EQ(stringx(L"ab").to_bytes(nullptr, 0, 1200), 6) << "size asked includes the terminator";
}

TEST(StringxTest, AnsiAndSystemBuffer) {
  stringx s(L"abc");
  EXPECT_STREQ(s.ansi(), "abc");
  // The buffer starts with the current text and may be written to directly. release_buffer then
  // takes the length from the terminator, so the zero at b[1] leaves just "X"; code that writes
  // here must terminate the text before releasing it.
  wchar_t* b = s.buffer(10);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b[0], L'a');
  b[0] = L'X';
  b[1] = 0;
  s.release_buffer();
  EXPECT_EQ(s, L"X");
}

TEST(StringxTest, OperationsPreserveLastError) {
  lk::platform::set_last_error(1234);
  {
    // The inner block makes the destructors run before the last error is read, so freeing memory
    // is covered too.
    stringx a(L"C:\\missing\\file.txt");
    stringx msg = stringx(L"Cannot open ") + a;
    // The string's own text is an argument here, so format has to finish reading it before it
    // replaces it.
    msg.format(L"%s (%d)", msg.c_str(), 2);
    msg.replace_all(L"\\", L"/");
    msg.ansi();
    msg.buffer(100);
    msg.release_buffer();
    msg = msg.path_directory();
  }
  EXPECT_EQ(lk::platform::last_error(), 1234u);
}

// Each operation on its own, on texts long enough to need the heap, between
// a last error being set and being read.
TEST(StringxTest, EveryOperationKeepsTheLastError) {
  const stringx path(L"\\\\server\\share\\some folder\\name.with.dots.txt");
  const stringx other(L"C:\\ANOTHER FOLDER WITH A LONG NAME\\file");
  // Lambdas without captures convert to plain function pointers, which lets one table hold them
  // all. Both inputs are const, so an entry that edits works on its own copy.
  const struct { const char* name; void (*run)(const stringx&, const stringx&); } cases[] = {
      {"default construction", [](const stringx&, const stringx&) { stringx s; }},
      {"from text", [](const stringx& a, const stringx&) { stringx s(a.c_str()); }},
      {"from text and count", [](const stringx& a, const stringx&) { stringx s(a.c_str(), 20); }},
      {"repeated character", [](const stringx&, const stringx&) { stringx s(100, L'x'); }},
      {"copy", [](const stringx& a, const stringx&) { stringx s(a); }},
      {"move", [](const stringx& a, const stringx&) { stringx t(a); stringx s(std::move(t)); }},
      {"assignments", [](const stringx& a, const stringx& b) { stringx s; s = a; s = b.c_str(); s = L'x'; s = stringx(a); }},
      {"concatenations", [](const stringx& a, const stringx& b) { stringx s = a + b + L"tail" + L'!'; s = L"head" + s; }},
      {"comparisons", [](const stringx& a, const stringx& b) { (void)a.equals(b); (void)a.compare(b); (void)(a < b); }},
      {"searches", [](const stringx& a, const stringx&) { (void)a.find(L"dots"); (void)a.rfind(L'.'); (void)a.find_first_of(L".\\"); (void)a.starts_with(L"\\"); (void)a.ends_with(L"txt"); }},
      {"substr", [](const stringx& a, const stringx&) { (void)a.substr(3, 30); }},
      {"edits", [](const stringx& a, const stringx&) { stringx s(a); s.erase(2, 5).replace(0, 3, L"replacement text").replace_all(L"e", L"EE").trim(L"\\").remove_last_if(L't').append_if_missing(L'\\'); }},
      {"clear", [](const stringx& a, const stringx&) { stringx s(a); s.clear(); }},
      {"format", [](const stringx& a, const stringx&) { (void)stringx::formatted(L"%s %d %5.2f %x", a.c_str(), 42, 3.5, 255u); }},
      {"conversions", [](const stringx& a, const stringx&) { stringx s(a); s.ansi(); (void)s.to_bytes(65001); (void)s.to_bytes(1201); s.from_bytes("narrow bytes of some length", -1, 1252); }},
      {"system buffer", [](const stringx& a, const stringx&) { stringx s(a); s.buffer(300); s.release_buffer(); }},
      {"paths", [](const stringx& a, const stringx&) { (void)a.path_root(true); (void)a.path_directory(); (void)a.path_directory(true, true); (void)a.path_file_name(true); (void)a.path_extension(); (void)a.change_extension(L"ini"); (void)a.is_unc_path(); }},
      {"path edits", [](const stringx& a, const stringx& b) { stringx s(b); s.append_path(L"more\\parts").add_backslash(); s.remove_backslash(); s.quote_if_spaced().strip_quotes(); (void)a.normalize_path(); }},
  };
  for (const auto& c : cases) {
    // Set afresh for each entry, so one operation that disturbs the value does not make the later
    // ones fail as well.
    lk::platform::set_last_error(0x2EE7);
    c.run(path, other);
    EXPECT_EQ(lk::platform::last_error(), 0x2EE7u) << c.name;
  }
}

TEST(StringxTest, WcsToLongSaturatesAt32Bits) {
  // Parsing stops at the first character that is no digit in the base, so "12abc" gives 12 and
  // "abc" gives 0. FFFFFFFF is 4294967295, above the 32-bit signed maximum, and becomes
  // 2147483647. The minimum is written as a subtraction because 2147483648 does not fit a 32-bit
  // long.
  const struct { const wchar_t* in; int base; long out; } cases[] = {
      {L"12abc", 10, 12}, {L"abc", 10, 0}, {L"  -5", 10, -5}, {L"FFFFFFFF", 16, 2147483647L},
      {L"-99999999999", 10, -2147483647L - 1}, {L"1A", 16, 26}, {L"+7", 10, 7},
  };
  for (const auto& c : cases) EXPECT_EQ(lk::wcs_to_long(c.in, nullptr, c.base), c.out) << u8(c.in);
}

// UTF-8 of every length, a surrogate pair as one code point and a lone
// surrogate encoded as it stands.
TEST(StringxTest, Utf8OfEveryLength) {
  // The pair D83D DE00 joins to 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which takes four bytes.
  // Encoded separately, the halves would take three bytes each, as the two lone surrogates do.
  struct {
    const wchar_t* in;
    const char* out;
  } cases[] = {
      {L"A~", "A~"},
      {L"\u00e9", "\xc3\xa9"},
      {L"\u20ac", "\xe2\x82\xac"},
      {L"\xd83d\xde00", "\xf0\x9f\x98\x80"},
      {L"\xd83dx", "\xed\xa0\xbdx"},
      {L"\xde00", "\xed\xb8\x80"},
  };
  for (const auto& c : cases) EXPECT_EQ(lk::to_utf8(c.in, lk::wlen(c.in)), c.out) << c.out;
}

}  // namespace

// Whole-file decoding and encoding: which mark gives which code page, what
// a chosen code page changes, and the bytes written for each encoding.
#include "foundation/inifile_codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/foundation/test_text.h"

namespace {

// A result of 0 is success. The check does not stop the test, so a failed encoding also shows up
// as a mismatch of the returned bytes.
std::vector<char> encoded(const stringx& text, int code_page, bool bom) {
  std::vector<char> out;
  EXPECT_EQ(lk::encode_file_text(text, code_page, bom, out), 0u);
  return out;
}

std::string hex(const std::vector<char>& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (char c : bytes) {
    // A plain char may be signed: 0xFE would then shift to a negative index. As an unsigned value
    // it gives the digits F and E.
    unsigned char b = static_cast<unsigned char>(c);
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// Byte literals may hold zeros: keep their full length.
#define BYTES(lit) std::string(lit, sizeof(lit) - 1)

TEST(IniCodecTest, DecodeByMarkOrChosenCodePage) {
  // A preferred value of -1 means that no code page was chosen, and 0 is reported when there is
  // neither a mark nor a choice. The mark never becomes part of the text. A chosen code page
  // without a mark is reported back with bom false.
  const struct {
    std::string bytes;
    int preferred;
    int code_page;
    bool bom;
    std::string text;  // UTF-8 of the decoded text
  } cases[] = {
      {BYTES("\xFF\xFE[\0A\0]\0"), -1, 1200, true, "[A]"},
      {BYTES("\xFE\xFF\0[\0A\0]"), -1, 1201, true, "[A]"},
      {BYTES("\xEF\xBB\xBF[\xC3\xA4]"), -1, 65001, true, "[\xC3\xA4]"},
      {BYTES("\xEF\xBB\xBF[\xC3\xA4]"), 1200, 65001, true, "[\xC3\xA4]"},  // a mark wins
      {BYTES("[A]"), -1, 0, false, "[A]"},
      {BYTES("[A]"), 65001, 65001, false, "[A]"},
      {BYTES("[\0A\0"), 1200, 1200, false, "[A"},
      {BYTES("\xFE\xFF"), -1, 1201, true, ""},       // a mark and nothing else
      {BYTES("\xFF\xFE[\0A"), -1, 1200, true, "["},  // odd byte count: last byte dropped
      {BYTES("\xFE\xFF\0"), -1, 1201, true, ""},
      {BYTES("\xEF\xBB"), -1, 0, false, "\xC3\xAF\xC2\xBB"},  // too short for a mark
      {BYTES(""), -1, 0, false, ""},
      {BYTES(""), 1201, 1201, false, ""},
      {BYTES("a\0b"), -1, 0, false, BYTES("a\0b")},  // zeros are text
  };
  for (const auto& c : cases) {
    // All three outputs start with wrong values, so a decoder that leaves one unset, for instance
    // on empty input, is caught.
    int cp = 12345;
    bool bom = true;
    stringx text = L"old";
    EXPECT_EQ(lk::decode_file_bytes(c.bytes.data(), c.bytes.size(), c.preferred, text, cp, bom), 0u);
    // The bytes hold zeros and control characters, so failures are labelled in hex.
    std::string label = hex(std::vector<char>(c.bytes.begin(), c.bytes.end()));
    EXPECT_EQ(cp, c.code_page) << label;
    EXPECT_EQ(bom, c.bom) << label;
    EXPECT_EQ(u8(text), c.text) << label;
  }
}

TEST(IniCodecTest, EncodeWritesMarkOnlyForUnicodeCodePages) {
  // The text is "[A", which is 5B 41 in ANSI and UTF-8, 5B 00 41 00 in code page 1200 and 00 5B 00
  // 41 in 1201. Asking for a mark has no effect with 0, -1 or 1252.
  const struct { int code_page; bool bom; const char* hex; } cases[] = {
      {1200, true, "FFFE5B004100"},
      {1201, true, "FEFF005B0041"},
      {65001, true, "EFBBBF5B41"},
      {1200, false, "5B004100"},
      {0, true, "5B41"},
      {-1, true, "5B41"},
      {1252, true, "5B41"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(hex(encoded(L"[A", c.code_page, c.bom)), c.hex) << c.code_page << " " << c.bom;
  // A file without text still gets its mark, so its encoding can be recognised on the next read.
  EXPECT_EQ(hex(encoded(L"", 1201, true)), "FEFF");
  EXPECT_EQ(hex(encoded(L"", 0, true)), "");
}

TEST(IniCodecTest, UnicodeRoundTripsExactly) {
  // The sample mixes characters that take one, two and three bytes in UTF-8, a surrogate pair that
  // takes four, and a zero in the middle. The length is passed explicitly, less the closing zero,
  // or the text would end at the inner one.
  const wchar_t raw[] = L"[Gr\u00fc\u00dfe]\r\n\u20ac=\xD83D\xDE00\0z\r\n";
  stringx text(raw, sizeof raw / sizeof raw[0] - 1);
  for (int cp : {1200, 1201, 65001}) {
    std::vector<char> bytes = encoded(text, cp, true);
    int got_cp = 0;
    bool bom = false;
    stringx back;
    // No code page is suggested here, so it has to be recovered from the mark alone.
    EXPECT_EQ(lk::decode_file_bytes(bytes.data(), bytes.size(), -1, back, got_cp, bom), 0u);
    EXPECT_EQ(got_cp, cp);
    EXPECT_TRUE(bom);
    // Comparing counted 16-bit units includes whatever follows the inner zero.
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(back.data()), back.size()),
              std::u16string(reinterpret_cast<const char16_t*>(text.data()), text.size()))
        << cp;
  }
}

}  // namespace

// Skin packages: the scrambling both ways and the entry reader on valid and
// damaged contents, each damage with the error it must give.
#include "ui/skin_package.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

// Copies by iterator range, so NUL bytes inside the string are kept; package contents use NUL to
// end names and sizes.
std::vector<std::uint8_t> bytes(const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); }

TEST(SkinPackage, ScramblingIsUndoneAndHidesTheText) {
  const std::vector<std::uint8_t>& key = ui::skin_key();
  // Fatal on a mismatch, because the next checks index the key up to byte 5.
  ASSERT_EQ(key.size(), 8u);
  EXPECT_EQ(key[0], std::uint8_t('L' ^ 0x70));
  EXPECT_EQ(key[5], std::uint8_t('n' ^ 0x53)) << "byte 5 takes the constant's second byte";
  // 768 bytes run through the values 0 to 255 three times, as the cast wraps at 256.
  std::vector<std::uint8_t> all(256 * 3);
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = std::uint8_t(i);
  std::vector<std::uint8_t> data = all;
  ui::scramble_bytes(data.data(), data.size(), key, ui::scramble_direction::encode);
  // Without this check a transform that changed nothing would pass the round trip below.
  EXPECT_NE(data, all);
  ui::scramble_bytes(data.data(), data.size(), key, ui::scramble_direction::decode);
  EXPECT_EQ(data, all);
  // Decoding first and encoding after is the same round trip.
  ui::scramble_bytes(data.data(), data.size(), key, ui::scramble_direction::decode);
  ui::scramble_bytes(data.data(), data.size(), key, ui::scramble_direction::encode);
  EXPECT_EQ(data, all);
  // The transform of one byte: complement of the swapped halves, XOR key.
  std::uint8_t one = 0x12;
  // Worked through: 0x12 with its halves swapped is 0x21, the complement is 0xDE, and XOR 0x0F
  // gives 0xD1. The cast in the check drops the high bits that ~ sets in an int.
  ui::scramble_bytes(&one, 1, {0x0F}, ui::scramble_direction::decode);
  EXPECT_EQ(one, std::uint8_t(~0x21 ^ 0x0F));
}

TEST(SkinPackage, EntriesAreReadInOrder) {
  const std::vector<std::uint8_t> content = bytes("skin.ini\0" "5\0" "[ALL]" "a.gif\0" "0\0" "B.BMP\0" "003\0" "BM!"s);
  std::vector<ui::skin_entry> entries;
  ASSERT_EQ(ui::read_skin_entries(content.data(), content.size(), entries), ui::skin_package_error::none);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(std::string(entries[0].name.c_str()), "skin.ini");
  EXPECT_EQ(entries[0].name.size, 8u);
  EXPECT_EQ(entries[0].name.c_str(), reinterpret_cast<const char*>(content.data())) << "names stay in the content";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(entries[0].data), entries[0].size), "[ALL]");
  EXPECT_EQ(entries[1].size, 0u);
  EXPECT_EQ(std::string(entries[2].name.c_str()), "B.BMP");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(entries[2].data), entries[2].size), "BM!");
  EXPECT_TRUE(ui::same_entry_name("b.bmp", "B.BMP"));
  EXPECT_FALSE(ui::same_entry_name("b.bmp", "b.bm"));
  EXPECT_FALSE(ui::same_entry_name("b.bm", "b.bmp"));
  EXPECT_FALSE(ui::same_entry_name("[.bmp", "{.bmp")) << "only A-Z fold";
  entries.clear();
  EXPECT_EQ(ui::read_skin_entries(nullptr, 0, entries), ui::skin_package_error::none) << "an empty package has no entries";
}

struct damaged_case {
  const char* what;
  std::string content;
  ui::skin_package_error error;
  // Entries read whole before the damage stay in the output vector.
  std::size_t entries_before;
};

TEST(SkinPackage, DamagedContentsFailClearly) {
  // The count of 10 (6 + 2 + 2) is needed: without it the constructor would stop at the NUL after
  // "a.gif".
  const std::string good("a.gif\0" "2\0" "GI", 10);
  // 4294967295 is the largest 32-bit value, so adding it to a 32-bit position would wrap round
  // instead of passing the end. The last case has neither a NUL nor an acceptable length, and the
  // length error wins.
  const damaged_case cases[] = {
      {"size past the end", "a.gif\0" "3\0" "GI"s, ui::skin_package_error::size_past_end, 0},
      {"huge size", good + "b\0" "4294967295\0" "x"s, ui::skin_package_error::size_past_end, 1},
      {"eleven digits", "b\0" "12345678901\0"s, ui::skin_package_error::bad_size, 0},
      {"size with a sign", "b\0" "-1\0"s, ui::skin_package_error::bad_size, 0},
      {"empty size", "b\0\0"s, ui::skin_package_error::bad_size, 0},
      {"size not ended", "b\0" "12"s, ui::skin_package_error::size_not_ended, 0},
      {"size followed by text", "b\0" "1x\0"s, ui::skin_package_error::bad_size, 0},
      {"name not ended", good + "skin.ini", ui::skin_package_error::name_not_ended, 1},
      {"name missing", good + "\0" "1\0" "x"s, ui::skin_package_error::empty_name, 1},
      {"name of 10,000 characters", std::string(10000, 'n') + "\0" "1\0" "x"s,
       ui::skin_package_error::name_too_long, 0},
      {"name of 259 characters is fine", std::string(259, 'n') + "\0" "1\0" "x"s,
       ui::skin_package_error::none, 1},
      {"name of 10,000 characters without NUL", std::string(10000, 'n'), ui::skin_package_error::name_too_long, 0},
  };
  for (const damaged_case& c : cases) {
    std::vector<ui::skin_entry> entries;
    // Larger than any content in the table (the longest has 10,004 bytes), so the range check
    // below fails if the reader leaves the position unset.
    std::size_t at = 99999;
    const std::vector<std::uint8_t> content = bytes(c.content);
    EXPECT_EQ(ui::read_skin_entries(content.data(), content.size(), entries, &at), c.error) << c.what;
    EXPECT_EQ(entries.size(), c.entries_before) << c.what;
    EXPECT_LE(at, content.size()) << c.what;
    EXPECT_STRNE(ui::describe(c.error), "unknown error");
  }
}

}  // namespace

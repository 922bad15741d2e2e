#include "foundation/version_block.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/unit/foundation/version_block_builder.h"

namespace {

using lk::version_block::answer;
using lk::version_block::query;
using namespace version_test;

std::u16string text_at(const void* value, std::size_t size) {
  return std::u16string(static_cast<const char16_t*>(value), size / 2);
}

TEST(VersionBlock, FindsTheFixedPartTranslationsAndStrings) {
  const bytes b = sample_block();
  const void* v = nullptr;
  std::size_t n = 0;
  ASSERT_EQ(query(b.data(), b.size(), L"\\", &v, &n), answer::found);
  EXPECT_EQ(n, 52u);
  EXPECT_EQ(static_cast<const std::uint8_t*>(v)[0], 0xBD);
  ASSERT_EQ(query(b.data(), b.size(), L"\\VarFileInfo\\Translation", &v, &n), answer::found);
  EXPECT_EQ(n, 8u);
  ASSERT_EQ(query(b.data(), b.size(), L"\\stringfileinfo\\040904b0\\FileDescription", &v, &n), answer::found);
  EXPECT_EQ(text_at(v, n), u"Probe") << "keys compare without ASCII case";
  EXPECT_EQ(query(b.data(), b.size(), L"\\StringFileInfo\\040704B0\\ProductName", &v, &n), answer::missing);
  EXPECT_EQ(query(b.data(), b.size(), L"ProductName", &v, &n), answer::missing) << "not a child of the root";
}

// Every damage a resource can carry reads as missing, inside the block.
TEST(VersionBlock, DamagedBlocksAreMissingNeverOverread) {
  const bytes good = sample_block();
  struct damage {
    const char* what;
    bytes block;
  };
  bytes longer = good;
  longer[0] = 0xFF;
  longer[1] = 0xFF;  // a length beyond the block
  bytes cut(good.begin(), good.begin() + 40);
  bytes unterminated = node(u"VS_VERSION_INFO", 0, {}, 0, {node(u"Name", 1, {'a', 0, 'b', 0}, 2)});
  // The text "ab" of the last node has no terminator inside the block.
  bytes zero_child = node(u"VS_VERSION_INFO", 0, {}, 0, {bytes(8, 0)});
  bytes value_beyond = node(u"VS_VERSION_INFO", 0, bytes(4, 0), 4000);
  const damage cases[] = {
      {"length beyond the block", longer}, {"cut block", cut}, {"unterminated text", unterminated},
      {"a child of length 0", zero_child}, {"a value beyond its node", value_beyond}, {"empty", {}},
  };
  for (const damage& d : cases) {
    SCOPED_TRACE(d.what);
    const wchar_t* const paths[] = {L"\\", L"\\Name", L"\\StringFileInfo\\040904B0\\ProductName"};
    for (const wchar_t* path : paths) {
      const void* v = nullptr;
      std::size_t n = 0;
      const answer a = query(d.block.data(), d.block.size(), path, &v, &n);
      if (a == answer::found) {
        const auto* p = static_cast<const std::uint8_t*>(v);
        EXPECT_TRUE(p >= d.block.data() && p + n <= d.block.data() + d.block.size());
      }
      if (std::string(d.what) == "unterminated text" && path == paths[1]) {
        EXPECT_NE(a, answer::found);
      }
    }
  }
}

TEST(VersionBlock, TheOlderFormIsLeftToTheSystem) {
  bytes old = {0x40, 0, 0x34, 0};
  for (char c : std::string("VS_VERSION_INFO")) old.push_back(std::uint8_t(c));
  old.resize(0x40, 0);
  const void* v = nullptr;
  std::size_t n = 0;
  EXPECT_EQ(query(old.data(), old.size(), L"\\", &v, &n), answer::not_unicode);
}

}  // namespace

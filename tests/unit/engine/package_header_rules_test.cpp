// The package header's value rules: fault and size lists, the cabinet's
// path and the file list, with the damaged values a package may hold.
#include "engine/package_header_rules.h"

#include <gtest/gtest.h>

namespace {

using namespace lkengine::header_rules;

TEST(PackageHeaderRules, FaultLists) {
  std::vector<fault> f = parse_faults(u"package.11#2:0x80004005; item.44:5;bad;:7;#3:1;x#:010");
  ASSERT_EQ(f.size(), 3u);
  EXPECT_EQ(f[0].call, u"package.11");
  EXPECT_EQ(f[0].ordinal, 2);
  EXPECT_EQ(std::uint32_t(f[0].code), 0x80004005u);
  EXPECT_EQ(f[1].call, u"item.44");
  EXPECT_EQ(f[1].code, 5);
  EXPECT_EQ(f[2].call, u"x");
  EXPECT_EQ(f[2].ordinal, 0);
  EXPECT_EQ(f[2].code, 8);  // a leading 0 is octal, as the C library reads it
  // Numbers beyond their width saturate instead of wrapping.
  f = parse_faults(u"a#99999999999:0x1FFFFFFFF");
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0].ordinal, 0x7FFFFFFF);
  EXPECT_EQ(std::uint32_t(f[0].code), 0xFFFFFFFFu);
}

TEST(PackageHeaderRules, SizeListsAndSupportSize) {
  EXPECT_EQ(parse_sizes(u"100, 0x20,7 x 9"), (std::vector<std::uint32_t>{100, 32, 7}));
  EXPECT_EQ(parse_sizes(u""), std::vector<std::uint32_t>{});
  EXPECT_EQ(parse_size(u"0x10000000000"), 0x10000000000ull);
  EXPECT_EQ(parse_size(u"99999999999999999999999"), UINT64_MAX);
  EXPECT_EQ(parse_size(u"none"), 0u);
}

TEST(PackageHeaderRules, CabinetPath) {
  EXPECT_EQ(cabinet_path(u"C:\\p\\data1.hdr", u""), u"C:\\p\\data1.cab");
  EXPECT_EQ(cabinet_path(u"C:\\p.d\\hdr", u""), u"C:\\p.d\\hdr.cab");
  EXPECT_EQ(cabinet_path(u"C:\\p\\data1.hdr", u"big.cab"), u"C:\\p\\big.cab");
  EXPECT_EQ(cabinet_path(u"C:\\p\\data1.hdr", u"D:\\c\\x.cab"), u"D:\\c\\x.cab");
}

// A Count of two billion reads only the entries there are (the engine
// used to ask for every File1..FileN in turn and hung).
TEST(PackageHeaderRules, FileListFollowsCountWithoutWalkingIt) {
  const struct {
    const char* what;
    entries section;
    std::vector<text> expected;
  } cases[] = {
      {"in order of number", {{u"Count", u"3"}, {u"File2", u"b"}, {u"file1", u"a"}, {u"FILE3", u"c"}}, {u"a", u"b", u"c"}},
      {"beyond Count, zero, padded, empty",
       {{u"Count", u"2"}, {u"File3", u"c"}, {u"File0", u"z"}, {u"File01", u"p"}, {u"File1", u""}, {u"File2", u"b"}},
       {u"b"}},
      {"the first of repeated keys", {{u"Count", u"1"}, {u"File1", u"first"}, {u"File1", u"second"}}, {u"first"}},
      {"a huge count", {{u"Count", u"2147483647"}, {u"File2147483647", u"last"}, {u"File1", u"a"}}, {u"a", u"last"}},
      {"a count beyond 32 bits", {{u"Count", u"99999999999"}, {u"File5", u"e"}}, {u"e"}},
      {"no count or a bad one", {{u"Count", u"-4"}, {u"File1", u"a"}}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(file_names(c.section), c.expected);
  }
}

}  // namespace

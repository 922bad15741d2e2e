#include <gtest/gtest.h>

#include "tests/unit/foundation/test_text.h"
#include "tools/lkpack/payload_writer.h"
#include "transfer/payload_table.h"

namespace {

using lk::payload::parse_table;
using lk::payload::table_entry;

// The cast relies on wchar_t being 16 bits wide, as it is on Windows. The length is passed along
// instead of being searched for.
stringx w(const std::u16string& s) { return stringx(reinterpret_cast<const wchar_t*>(s.c_str()), s.size()); }

// Fills the entry without checking it, so tests can also build entries that check_entry must
// refuse.
lkpack::payload_entry make(const char16_t* name, const char16_t* path, const std::string& data,
                           const char16_t* third = u"") {
  lkpack::payload_entry e;
  e.stored_name = name;
  e.stored_path = path;
  e.third = third;
  e.data.assign(data.begin(), data.end());
  return e;
}

// Writer and reader agree on every field, including an empty entry and names
// outside ASCII.
TEST(PayloadTableTest, WriterAndReaderRoundTrip) {
  // The SZDD literal is split so that the hex escapes \x33 and \xff do not swallow the letters
  // after them, which are hex digits too. Its length of 19 is given because the data contains zero
  // bytes.
  std::vector<lkpack::payload_entry> in = {
      make(u"setup.ini", u"setup.ini", "[Startup]\r\n", u"t"),
      make(u"empty.txt", u"Disk1\\empty.txt", ""),
      make(u"setup.exe_", u"Disk1\\setup.exe", std::string("SZDD\x88\xf0\x27\x33" "A\0\x04\0\0\0\xff" "abcd", 19)),
      make(u"\u00e9t\u00e9.txt", u"a\\b\\c\\\u00e9t\u00e9.txt", std::string(40000, 'x')),
  };
  for (const auto& e : in) ASSERT_EQ(lkpack::check_entry(e), "");
  std::vector<std::uint8_t> bytes;
  lkpack::append_payload(in, bytes, false);
  std::vector<table_entry> out;
  ASSERT_EQ(parse_table(bytes.data(), bytes.size(), &out), lk::payload::ok);
  ASSERT_EQ(out.size(), in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    EXPECT_EQ(out[i].header.stored_name, w(in[i].stored_name));
    EXPECT_EQ(out[i].header.stored_path, w(in[i].stored_path));
    EXPECT_EQ(out[i].header.third, w(in[i].third));
    // data_offset counts from the start of the table buffer, so the size and the bytes found there
    // together show that each entry's data was located correctly.
    ASSERT_EQ(out[i].header.size, in[i].data.size());
    EXPECT_TRUE(std::equal(in[i].data.begin(), in[i].data.end(), bytes.begin() + std::ptrdiff_t(out[i].data_offset)));
  }
}

TEST(PayloadTableTest, CountZeroAndPadding) {
  std::vector<std::uint8_t> bytes;
  // With the last argument true, even an empty payload is padded to one byte past the threshold.
  // The parser must stop at the count of 0 and accept the bytes that follow.
  lkpack::append_payload({}, bytes, true);
  EXPECT_EQ(bytes.size(), lk::payload::packaged_threshold + 1u);
  std::vector<table_entry> out;
  EXPECT_EQ(parse_table(bytes.data(), bytes.size(), &out), lk::payload::ok);
  EXPECT_TRUE(out.empty());
}

// Lays out a one-entry table by hand: a little-endian count of 1, four zero-terminated UTF-16
// strings, then the data. For "a.txt", "a.txt", "3" and 3 data bytes that is 4 + 12 + 12 + 2 + 4 +
// 3 = 37 bytes.
std::vector<std::uint8_t> raw(const std::u16string& name, const std::u16string& path, const std::u16string& size_text,
                              std::size_t data_bytes) {
  std::vector<std::uint8_t> b = {1, 0, 0, 0};
  // The null pointer stands for the third string, which stays empty but still needs its
  // terminator.
  for (const std::u16string* s : {&name, &path, static_cast<const std::u16string*>(nullptr), &size_text}) {
    if (s)
      for (char16_t c : *s) b.insert(b.end(), {std::uint8_t(c), std::uint8_t(c >> 8)});
    b.insert(b.end(), {0, 0});
  }
  b.resize(b.size() + data_bytes, 'd');
  return b;
}

// Cut-short tables and unterminated windows are malformed, never read past.
TEST(PayloadTableTest, MalformedTablesAreRefused) {
  std::vector<table_entry> out;
  const std::vector<std::uint8_t> good = raw(u"a.txt", u"a.txt", u"3", 3);
  ASSERT_EQ(parse_table(good.data(), good.size(), &out), lk::payload::ok);
  // Tries each shorter length from 0 up, so the cut falls inside the count, every string and the
  // data in turn.
  for (std::size_t cut = 0; cut < good.size(); ++cut) {
    out.clear();
    EXPECT_EQ(parse_table(good.data(), cut, &out), lk::payload::malformed_table) << cut;
  }
  const struct { std::u16string name, size; std::size_t data; } cases[] = {
      {std::u16string(260, u'n'), u"1", 1},  // no terminator in the 520-byte window
      {u"a.txt", std::u16string(15, u'1'), 1},  // no terminator in the 30-byte window
      {u"a.txt", u"-5", 10},                      // low 32 bits of -5: far past the end
      {u"a.txt", u"4294967297", 1},               // low 32 bits: 1 byte
  };
  for (const auto& c : cases) {
    out.clear();
    std::vector<std::uint8_t> b = raw(c.name, u"a.txt", c.size, c.data);
    // 4294967297 is 2^32 + 1, so its low 32 bits ask for 1 byte, just what the case supplies. The
    // other cases must fail.
    const bool last_fits = c.size == u"4294967297";
    EXPECT_EQ(parse_table(b.data(), b.size(), &out), last_fits ? lk::payload::ok : lk::payload::malformed_table)
        << u8(w(c.size));
  }
  // Parsing stops at the first character that is not a digit, and no digits give 0. Larger numbers
  // keep their low 32 bits: 99999999999999 becomes 276447231.
  EXPECT_EQ(lk::payload::parse_size_text(L"12abc"), 12u);
  EXPECT_EQ(lk::payload::parse_size_text(L""), 0u);
  EXPECT_EQ(lk::payload::parse_size_text(L"99999999999999"), std::uint32_t(99999999999999ull));
}

// Stored names and paths are package input: nothing may land outside the
// destination folder.
TEST(PayloadTableTest, UnsafeStoredPathsAreRefused) {
  // A path may have folders and a single dot, and dots inside a name are harmless. A name may not
  // contain a separator at all, even where the path is acceptable.
  const struct { std::u16string name, path; bool safe; } cases[] = {
      {u"a.txt", u"a.txt", true},
      {u"a.txt", u"Disk1\\sub/a.txt", true},
      {u"a.txt", u".\\a.txt", true},
      {u"a..b", u"x..y\\a..b", true},
      {u"a.txt", u"..\\a.txt", false},
      {u"a.txt", u"../a.txt", false},
      {u"a.txt", u"Disk1\\..\\..\\a.txt", false},
      {u"a.txt", u"Disk1/../../a.txt", false},
      {u"a.txt", u"C:\\Windows\\a.txt", false},
      {u"a.txt", u"C:a.txt", false},
      {u"a.txt", u"\\\\server\\share\\a.txt", false},
      {u"a.txt", u"\\a.txt", false},
      {u"a.txt", u"/a.txt", false},
      {u"a.txt", u"...\\a.txt", false},
      {u"a.txt", u". .\\a.txt", false},
      {u"a.txt", u"a.txt:stream", false},
      {u"a.txt", u"", false},
      {u"..\\a.txt", u"a.txt", false},
      {u"sub\\a.txt", u"a.txt", false},
      {u"sub/a.txt", u"a.txt", false},
      {u"C:a.txt", u"a.txt", false},
      {u"..", u"a.txt", false},
      {u"", u"a.txt", false},
  };
  for (const auto& c : cases) {
    // The size matches the single data byte, so only the name or the path can cause a refusal.
    std::vector<std::uint8_t> b = raw(c.name, c.path, u"1", 1);
    std::vector<table_entry> out;
    EXPECT_EQ(parse_table(b.data(), b.size(), &out), c.safe ? lk::payload::ok : lk::payload::unsafe_entry_path)
        << u8(w(c.name)) << " | " << u8(w(c.path));
    // The writer has to judge each pair as the parser does, or it could build a package that
    // extraction then refuses.
    lkpack::payload_entry e = make(c.name.c_str(), c.path.c_str(), "d");
    EXPECT_EQ(lkpack::check_entry(e).empty(), c.safe) << u8(w(c.path));
  }
}

TEST(PayloadTableTest, WriterRefusesOverlongFields) {
  // An empty result means accepted. The longest path is 259 characters and the longest third field
  // 25; one more of either is refused.
  EXPECT_NE(lkpack::check_entry(make(u"a", std::u16string(260, u'p').c_str(), "")), "");
  EXPECT_NE(lkpack::check_entry(make(u"a", u"a", "", std::u16string(26, u't').c_str())), "");
  EXPECT_EQ(lkpack::check_entry(make(u"a", std::u16string(259, u'p').c_str(), "", std::u16string(25, u't').c_str())), "");
}

TEST(PayloadTableTest, SzddNames) {
  std::vector<std::uint8_t> mscompress = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33, 'A', 0, 1, 0, 0, 0};
  std::vector<std::uint8_t> classic = mscompress;
  // Byte 9 of the header can hold the letter that the underscore replaced: 'e' turns "setup.ex_"
  // into "setup.exe". When it is 0 the underscore is simply dropped.
  classic[9] = 'e';
  EXPECT_EQ(lkpack::szdd_expanded_name(u"setup.exe_", mscompress), u"setup.exe");
  EXPECT_EQ(lkpack::szdd_expanded_name(u"setup.ex_", classic), u"setup.exe");
  // An empty result means nothing to expand: here the name lacks the underscore, and below the
  // data lacks the SZDD signature.
  EXPECT_EQ(lkpack::szdd_expanded_name(u"setup.exe", classic), u"");
  EXPECT_EQ(lkpack::szdd_expanded_name(u"plain_", std::vector<std::uint8_t>(20, 0)), u"");
}

}  // namespace

// Which cabinets stay in the package unless everything is extracted: the
// name's extension is ".cab" (any case), it begins with "data", it is not
// data1.cab, and its stored path is at most one folder deep.
TEST(PayloadTableTest, DeferredCabinets) {
  const struct {
    const char16_t* name;
    const char16_t* path;
    bool deferred;
  } cases[] = {
      {u"data2.cab", u"data2.cab", true},
      {u"DATA2.CAB", u"Disk1\\DATA2.CAB", true},
      {u"data.cab", u"data.cab", true},
      {u"data2.tar.cab", u"x\\data2.tar.cab", true},
      {u"data2.cab", u"Disk1\\", true},
      {u"data1.cab", u"data1.cab", false},
      {u"DATA1.CAB", u"Disk1\\DATA1.CAB", false},
      {u"data2.cab", u"a\\b\\data2.cab", false},
      {u"data2.cab", u"a\\b\\", false},
      {u"data2.cabx", u"data2.cabx", false},
      {u"data2.ca", u"data2.ca", false},
      {u"data2cab", u"data2cab", false},
      {u"mydata.cab", u"mydata.cab", false},
      {u"dat.cab", u"dat.cab", false},
      {u".cab", u".cab", false},
      {u"data", u"data", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(lk::payload::is_deferred_cabinet(w(c.name), w(c.path)), c.deferred)
        << lk::to_utf8(w(c.name)) << " in " << lk::to_utf8(w(c.path));
}

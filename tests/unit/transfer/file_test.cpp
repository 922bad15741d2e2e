#include <gtest/gtest.h>

#include "tests/unit/foundation/test_text.h"
#include "tests/unit/transfer/http_test_server.h"
#include "tests/unit/transfer/media_fixture.h"
#include "transfer/file.h"
#include "transfer/file_lite.h"
#include "transfer/http_file.h"

namespace {

class FileTest : public media_test::scratch {};

TEST_F(FileTest, ByteOrderMarkDetection) {
  const struct { std::string bytes; unsigned code_page; bool bom; int bom_length; } cases[] = {
      {"\xFF\xFE", 1200, true, 2},
      {"\xFE\xFF", 1201, true, 2},
      {"\xFF\xFE" "a\0", 1200, true, 2},
      {"\xEF\xBB\xBF", 65001, true, 3},
      {"\xEF\xBB\xBFtext", 65001, true, 3},
      {"\xEF\xBB", 0, false, 0},  // two bytes: the three-byte mark cannot be there
      {"\xEF\xBB\xBE", 0, false, 0},
      {"ab", 0, false, 0},
      {"", 0, false, 0},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(media_test::write_bytes(path(L"bom.txt"), c.bytes));
    lk::file f;
    ASSERT_EQ(f.open(path(L"bom.txt")), 0u);
    EXPECT_EQ(f.code_page(), c.code_page) << c.bytes.size();
    EXPECT_EQ(f.has_bom(), c.bom) << c.bytes.size();
    EXPECT_EQ(f.bom_length(), c.bom_length) << c.bytes.size();
    EXPECT_EQ(f.seek(0, lk::file::current), 0u) << "the mark is not skipped at open";
  }
}

TEST_F(FileTest, CodePageIsRefusedOverAUnicodeMark) {
  media_test::write_bytes(path(L"u8.txt"), "\xEF\xBB\xBFx");
  lk::file f;
  ASSERT_EQ(f.open(path(L"u8.txt")), 0u);
  EXPECT_FALSE(f.set_code_page(0));
  EXPECT_EQ(f.code_page(), 65001u);
  EXPECT_TRUE(f.is_unicode_code_page());
  media_test::write_bytes(path(L"plain.txt"), "x");
  ASSERT_EQ(f.open(path(L"plain.txt")), 0u);
  EXPECT_TRUE(f.set_code_page(1201));
  EXPECT_EQ(f.code_page(), 1201u);
  EXPECT_FALSE(f.has_bom());
}

// Text written in each code page reads back the same, the mark written by
// the caller is skipped, and the result counts bytes for UTF-16 only.
TEST_F(FileTest, TextRoundTripInEveryCodePage) {
  const stringx text(L"[Startup]\r\nProduct=L\u00e4rkspan \u20ac\r\n");
  const struct { unsigned cp; std::string mark; int expected_result; } cases[] = {
      {1200, "\xFF\xFE", text.length() * 2},
      {1201, "\xFE\xFF", text.length() * 2},
      {65001, "\xEF\xBB\xBF", text.length()},
      {65001, "", text.length()},
  };
  for (const auto& c : cases) {
    {
      lk::file out;
      ASSERT_EQ(out.open(path(L"t.ini"), GENERIC_WRITE, FILE_SHARE_READ, FILE_ATTRIBUTE_NORMAL, CREATE_ALWAYS), 0u);
      ASSERT_TRUE(out.set_code_page(c.cp));
      if (!c.mark.empty()) out.write(c.mark.data(), DWORD(c.mark.size()));
      EXPECT_GT(out.write_text(text), 0u);
    }
    lk::file in;
    ASSERT_EQ(in.open(path(L"t.ini")), 0u);
    if (c.mark.empty()) in.set_code_page(c.cp);
    stringx read(L"prefix:");
    EXPECT_EQ(in.read_all_text(read), c.expected_result) << c.cp;
    EXPECT_EQ(read, stringx(L"prefix:") + text) << c.cp;
  }
  // The ANSI code page: plain ASCII, no terminator written.
  {
    lk::file out;
    ASSERT_EQ(out.open(path(L"a.txt"), GENERIC_WRITE, 0, FILE_ATTRIBUTE_NORMAL, CREATE_ALWAYS), 0u);
    EXPECT_EQ(out.write_text(L"abc"), 3u);
  }
  EXPECT_EQ(media_test::read_bytes(path(L"a.txt")), "abc");
}

TEST_F(FileTest, ReadAllBytesAndDefaultCounts) {
  media_test::write_bytes(path(L"d.bin"), "0123456789");
  lk::file f;
  ASSERT_EQ(f.open(path(L"d.bin")), 0u);
  char one[2] = {0, 0};
  EXPECT_EQ(f.read(one), 1u);
  EXPECT_EQ(one[0], '0');
  std::vector<std::uint8_t> all;
  EXPECT_EQ(f.read_all_bytes(all), 10u);
  ASSERT_EQ(all.size(), 12u);
  EXPECT_EQ(std::string(all.begin(), all.begin() + 10), "0123456789");
  EXPECT_EQ(all[10] | all[11], 0);
  EXPECT_EQ(f.get_size(), 10u);
  EXPECT_EQ(f.read(one, 1), 0u) << "at the end";

  media_test::write_bytes(path(L"empty.bin"), "");
  ASSERT_EQ(f.open(path(L"empty.bin")), 0u);
  std::vector<std::uint8_t> none(3, 7);
  EXPECT_EQ(f.read_all_bytes(none), 0u);
  EXPECT_EQ(none.size(), 3u);

  lk::file w;
  ASSERT_EQ(w.open(path(L"v.bin"), GENERIC_WRITE, 0, FILE_ATTRIBUTE_NORMAL, CREATE_ALWAYS), 0u);
  const std::uint32_t value = 0x04030201;
  EXPECT_EQ(w.write_value(&value), 4u);
  EXPECT_EQ(w.write("xy"), 1u);
  w.close();
  EXPECT_EQ(media_test::read_bytes(path(L"v.bin")), std::string("\x01\x02\x03\x04x"));
}

TEST_F(FileTest, FailuresThrowWithTheName) {
  EXPECT_EQ(lk::file().open(path(L"missing.txt")), DWORD(ERROR_FILE_NOT_FOUND));
  lk::file w;
  ASSERT_EQ(w.open(path(L"w.bin"), GENERIC_WRITE, 0, FILE_ATTRIBUTE_NORMAL, CREATE_ALWAYS), 0u);
  char b[4];
  try {
    w.read(b, 4);
    FAIL() << "a read on a write-only file must throw";
  } catch (const lk::file_exception& e) {
    EXPECT_EQ(e.file_name(), path(L"w.bin"));
    EXPECT_EQ(e.code(), long(ERROR_ACCESS_DENIED));
  }
  lk::file r;
  media_test::write_bytes(path(L"r.bin"), "r");
  ASSERT_EQ(r.open(path(L"r.bin")), 0u);
  EXPECT_THROW(r.write("x", 1), lk::file_exception);
  EXPECT_THROW(r.seek(-5, lk::file::begin), lk::file_exception);
  r.close();
  FILETIME t = {1, 1};
  EXPECT_THROW(r.set_file_time(&t), lk::file_exception);
  EXPECT_THROW(r.get_size(), lk::file_exception);
}

TEST_F(FileTest, SchemesDecideWhatIsALocalPath) {
  lk::file f;
  // An ftp name is a local path to the file class (and not a valid one).
  EXPECT_NE(f.open(L"ftp://example.invalid/x"), 0u);
  EXPECT_EQ(f.http_source(), nullptr);
  // Capitals still name an HTTP source; opening it sends nothing yet.
  EXPECT_EQ(f.open(L"HTTP://127.0.0.1:1/setup.ini"), 0u);
  EXPECT_NE(f.http_source(), nullptr);
  EXPECT_EQ(f.handle(), INVALID_HANDLE_VALUE);
  lk::file_lite lite;
  EXPECT_FALSE(lite.open_write(zpath(L"https://127.0.0.1:1/x"), CREATE_ALWAYS));
}

class FileUrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lk::http_file::set_dialogs_allowed(false);
    ASSERT_NE(lk_test::server_port(L"LK_TEST_HTTP_PORT_FILE"), 0) << "the loopback server is started by ctest";
  }
};

// The same operations on a URL as on a local file, through lk::http_file.
TEST_F(FileUrlTest, ReadSizeAndSeekOverHttp) {
  lk::file f;
  ASSERT_EQ(f.open(lk_test::server_url(L"/data/70000?id=") + lk_test::unique_id("file")), 0u);
  EXPECT_EQ(f.get_size(), 70000u);
  std::vector<std::uint8_t> all;
  ASSERT_EQ(f.read_all_bytes(all), 70000u);
  EXPECT_EQ(lk_test::first_mismatch(std::vector<char>(all.begin(), all.end() - 2), 0), -1);
  EXPECT_EQ(f.seek(5000, lk::file::begin), 5000u);
  std::vector<char> piece(100);
  EXPECT_EQ(f.read(piece.data(), 100), 100u);
  EXPECT_EQ(lk_test::first_mismatch(piece, 5000), -1);
  EXPECT_EQ(f.code_page(), 0u);

  lk::file_lite lite;
  ASSERT_TRUE(lite.open_read(zpath(lk_test::server_url(L"/data/1000"))));
  lite.seek(996, FILE_BEGIN);
  std::vector<char> tail(8);
  EXPECT_EQ(lite.read(tail.data(), 8), 4);
  tail.resize(4);
  EXPECT_EQ(lk_test::first_mismatch(tail, 996), -1);
}

TEST_F(FileUrlTest, HttpErrorsThrowInternetFileExceptions) {
  lk::file f;
  const stringx url = lk_test::server_url(L"/status/404");
  ASSERT_EQ(f.open(url), 0u);
  EXPECT_THROW(f.get_size(), lk::internet_file_exception);
  char b[4];
  try {
    f.read(b, 4);
    FAIL() << "a 404 must throw";
  } catch (const lk::internet_file_exception& e) {
    EXPECT_EQ(std::uint32_t(e.code()), 0x8004D554u);
    EXPECT_EQ(e.file_name(), url);
  }
  lk::file_lite lite;
  ASSERT_TRUE(lite.open_read(zpath(url)));
  EXPECT_EQ(lite.read(b, 4), -1);
  EXPECT_EQ(GetLastError(), 0x8004D554u);
}

TEST_F(FileTest, FileLiteReadsWritesAndSeeks) {
  lk::file_lite out;
  ASSERT_TRUE(out.open_write(zpath(path(L"l.bin")), CREATE_ALWAYS));
  EXPECT_EQ(out.write("abcdef", 6), 6);
  out.close();
  lk::file_lite in;
  ASSERT_TRUE(in.open_read(zpath(path(L"l.bin"))));
  in.seek(2, FILE_BEGIN);
  char b[8] = {0};
  EXPECT_EQ(in.read(b, 8), 4);
  EXPECT_STREQ(b, "cdef");
  EXPECT_EQ(in.write("x", 1), -1);
  EXPECT_FALSE(in.open_read(zpath(path(L"none.bin"))));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

}  // namespace

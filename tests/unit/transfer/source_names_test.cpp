#include <gtest/gtest.h>

#include "tests/unit/foundation/test_text.h"
#include "transfer/source_names.h"
#include "transfer/zpath.h"

namespace {

TEST(SourceNamesTest, SchemeTests) {
  const struct { const wchar_t* s; bool file, ftp, http, https; int scheme; } cases[] = {
      {L"http://", false, false, false, false, 7},
      {L"http://h", false, false, true, false, 7},
      {L"HTTPS://h/x", false, false, false, true, 8},
      {L"https://", false, false, false, false, 8},
      {L"ftp://h", false, true, false, false, 6},
      {L"file://x", true, false, false, false, 7},
      {L"file://", false, false, false, false, 7},
      {L"C:\\setup.exe", false, false, false, false, 0},
      {L"", false, false, false, false, -1},
  };
  for (const auto& c : cases) {
    stringx s(c.s);
    EXPECT_EQ(lk::is_file_url(s), c.file) << u8(s);
    EXPECT_EQ(lk::is_ftp_url(s), c.ftp) << u8(s);
    EXPECT_EQ(lk::is_http_url(s), c.http) << u8(s);
    EXPECT_EQ(lk::is_https_url(s), c.https) << u8(s);
    // A file URL is not an internet URL; the other three schemes are.
    EXPECT_EQ(lk::is_internet_url(s), c.ftp || c.http || c.https) << u8(s);
    EXPECT_EQ(lk::scheme_length(zpath(c.s)), c.scheme) << u8(s);
  }
}

TEST(SourceNamesTest, FileUrlToPath) {
  const struct { const wchar_t* url; const wchar_t* path; } cases[] = {
      {L"file:///C|/Setup%20Files/setup.exe", L"C:\\Setup Files\\setup.exe"},
      {L"file://server/share/disk1", L"\\\\server\\share\\disk1"},
      {L"FILE:///d:/a%2Fb/", L"d:\\a%2Fb"},
      {L"file://\\\\srv\\s\\", L"\\\\srv\\s"},
      {L"C:\\not\\a\\url", L"C:\\not\\a\\url"},
      {L"file://", L"file://"},
      {L"file:////", L"\\\\"},  // nothing but separators
      {L"file:///x/", L"\\\\x"},
  };
  for (const auto& c : cases) EXPECT_EQ(lk::file_url_to_path(c.url), c.path) << u8(c.url);
}

TEST(SourceNamesTest, QuotingAndStripping) {
  EXPECT_EQ(lk::quote(L"a b", true), L"\"a b\"");
  EXPECT_EQ(lk::quote(L"ab", true), L"ab");
  EXPECT_EQ(lk::quote(L"ab"), L"\"ab\"");
  EXPECT_EQ(lk::quote(L"\"ab\""), L"\"ab\"");
  EXPECT_EQ(lk::quote(L"\"ab"), L"\"ab\"");
  EXPECT_EQ(lk::quote(L""), L"\"\"");
  EXPECT_EQ(lk::quote(L"\"ab\"", false, true), L"\\\"\"ab\"\\\"");
  EXPECT_EQ(lk::quote(L"ab", true, true), L"ab");
  EXPECT_EQ(lk::unquote(L"\"C:\\a b\""), L"C:\\a b");
  EXPECT_EQ(lk::unquote(L"\"x"), L"x");
  EXPECT_EQ(lk::unquote(L"\"\"y\"\""), L"\"y\"");
  EXPECT_EQ(lk::strip_braces(L"{1234-AB}"), L"1234-AB");
  EXPECT_EQ(lk::strip_braces(L"1234}"), L"1234");
  EXPECT_EQ(lk::unquote(L"\""), L"");  // one quote is the leading one only
  EXPECT_EQ(lk::unquote(L""), L"");
  EXPECT_EQ(lk::strip_braces(L"{}"), L"");
}

TEST(ZpathTest, Decomposition) {
  const struct { const wchar_t* p; const wchar_t* root; const wchar_t* root_bare; const wchar_t* dir; const wchar_t* name; const wchar_t* ext; } cases[] = {
      {L"\\\\srv\\share", L"\\\\srv\\share", L"\\\\srv\\share", L"\\\\srv\\share", L"", L""},
      {L"\\\\srv\\share\\d\\f.txt", L"\\\\srv\\share", L"\\\\srv\\share", L"\\\\srv\\share\\d\\", L"f.txt", L".txt"},
      {L"C:setup.exe", L"C:", L"C:", L"C:", L"setup.exe", L".exe"},
      {L"C:\\a.d\\b", L"C:", L"C:", L"C:\\a.d\\", L"b", L""},
      {L"http://host/dir/file.cab", L"http://host", L"host", L"http://host/dir/", L"file.cab", L".cab"},
      {L"https://host", L"https://host", L"host", L"https://", L"host", L""},
      {L"Disk1/sub\\data2.cab", L"", L"", L"Disk1/sub\\", L"data2.cab", L".cab"},
      {L"setup.ini", L"", L"", L"", L"setup.ini", L".ini"},
  };
  for (const auto& c : cases) {
    zpath p(c.p);
    EXPECT_EQ(p.root().str(), c.root) << u8(c.p);
    // Without its scheme a URL's root is the host; drive and UNC roots stay the same.
    EXPECT_EQ(p.root(false).str(), c.root_bare) << u8(c.p);
    EXPECT_EQ(p.directory().str(), c.dir) << u8(c.p);
    EXPECT_EQ(p.file_name().str(), c.name) << u8(c.p);
    EXPECT_EQ(p.extension().str(), c.ext) << u8(c.p);
  }
  EXPECT_EQ(zpath(L"a\\b.TXT").extension(true).str(), L"TXT");
  EXPECT_EQ(zpath(L"a\\b\\").strip_trailing_separator(), L"a\\b");
  EXPECT_EQ(zpath(L"a/").strip_trailing_separator().strip_trailing_separator(), L"a");
}

}  // namespace

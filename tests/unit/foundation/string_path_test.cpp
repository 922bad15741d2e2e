/*
 * Checks the path methods of stringx with tables of literal inputs and expected results, covering
 * drive, UNC, relative and URL forms. Each case builds its own stringx, so the cases do not depend
 * on one another.
 */
#include <gtest/gtest.h>

#include "foundation/stringx.h"
#include "tests/unit/foundation/test_text.h"

namespace {

TEST(StringPathTest, DirectoryNameAndExtension) {
  const struct { const wchar_t* path; const wchar_t* dir; const wchar_t* dir_keep; const wchar_t* name; const wchar_t* ext; } cases[] = {
      {L"setup.exe", L"", L"", L"setup.exe", L".exe"},
      {L"C:\\setup.exe", L"C:\\", L"C:\\", L"setup.exe", L".exe"},
      {L"C:\\a\\b.txt", L"C:\\a", L"C:\\a\\", L"b.txt", L".txt"},
      {L"C:\\a.d\\b", L"C:\\a.d", L"C:\\a.d\\", L"b", L""},
      {L"\\\\srv\\share\\x\\y.ini", L"\\\\srv\\share\\x", L"\\\\srv\\share\\x\\", L"y.ini", L".ini"},
      {L"\\\\srv\\share", L"\\\\srv\\share", L"\\\\srv\\share", L"", L""},
  };
  for (const auto& c : cases) {
    stringx p(c.path);
    EXPECT_EQ(p.path_directory(), c.dir) << u8(c.path);
    EXPECT_EQ(p.path_directory(true), c.dir_keep) << u8(c.path);
    EXPECT_EQ(p.path_file_name(), c.name) << u8(c.path);
    EXPECT_EQ(p.path_extension(), c.ext) << u8(c.path);
  }
  EXPECT_EQ(stringx(L"C:\\a\\b.txt").path_file_name(true), L"b");
  // The second argument leaves out the root, here the drive.
  EXPECT_EQ(stringx(L"C:\\a\\b.txt").path_directory(false, true), L"\\a");
}

TEST(StringPathTest, RootsAndJoins) {
  EXPECT_EQ(stringx(L"\\\\srv\\share\\dir").path_root(), L"\\\\srv\\share");
  EXPECT_EQ(stringx(L"\\\\srv\\share\\dir").path_root(true), L"\\\\srv\\share\\");
  // A drive without a separator still has a root, completed to D:\, while a relative path has
  // none.
  EXPECT_EQ(stringx(L"D:file").path_root(true), L"D:\\");
  EXPECT_EQ(stringx(L"relative").path_root(true), L"");
  EXPECT_TRUE(stringx(L"\\\\a").is_unc_path());
  EXPECT_FALSE(stringx(L"\\\\").is_unc_path());
  // The new extension is given without its dot; an empty one removes the dot as well.
  EXPECT_EQ(stringx(L"C:\\t\\_lk12.tmp").change_extension(L"dat"), L"C:\\t\\_lk12.dat");
  EXPECT_EQ(stringx(L"C:\\t\\x.tmp").change_extension(L""), L"C:\\t\\x");

  // Exactly one separator ends up at the joint, whether the base, the component, both or neither
  // brought one.
  const struct { const wchar_t* base; const wchar_t* comp; const wchar_t* out; } joins[] = {
      {L"C:\\a", L"b", L"C:\\a\\b"}, {L"C:\\a\\", L"\\b", L"C:\\a\\b"}, {L"http://h/", L"/x", L"http://h/x"},
      {L"", L"b", L"b"}, {L"C:\\a", L"\\b", L"C:\\a\\b"}, {L"C:\\a\\", L"b.dll", L"C:\\a\\b.dll"},
      // An empty component leaves the path as it is.
      {L"C:\\a", L"", L"C:\\a"}, {L"C:\\a\\", L"", L"C:\\a\\"}, {L"", L"", L""},
  };
  for (const auto& j : joins) EXPECT_EQ(stringx(j.base).append_path(j.comp), j.out) << u8(j.base) << " + " << u8(j.comp);
}

TEST(StringPathTest, QuotesAndNormalisation) {
  EXPECT_EQ(stringx(L"\"a b\"").strip_quotes(), L"a b");
  EXPECT_EQ(stringx(L"a b").quote_if_spaced(), L"\"a b\"");
  EXPECT_EQ(stringx(L"ab").quote_if_spaced(), L"ab");
  // Doubled separators shrink to one, but the leading pair of a UNC path stays. Characters not
  // allowed in names are dropped, and a colon survives only after the drive letter: C:\a:b*?
  // becomes C:\ab.
  const struct { const wchar_t* in; const wchar_t* out; } cases[] = {
      {L"\"C:\\Program Files\\\\App\\\"", L"\"C:\\Program Files\\App\\\""},
      {L"C:\\a<b>|c", L"C:\\abc"},
      {L"\\\\server\\\\share", L"\\\\server\\share"},
      {L"  C:\\x//y\t\r\n", L"C:\\x/y"},
      {L"C:\\a:b*?", L"C:\\ab"},
  };
  for (const auto& c : cases) EXPECT_EQ(stringx(c.in).normalize_path(), c.out) << u8(c.in);
}

}  // namespace

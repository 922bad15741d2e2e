/*
 * Drives the wrappers for creating, finding, inspecting and deleting files and folders against a
 * real temporary folder, and compares their results and GetLastError with what Windows itself
 * gives. The switch that hides the wide entry points lives outside the fixture, so it is set
 * before each test and cleared after it. One test carries a file from creation through search to
 * deletion; the other asks for things that are absent.
 */
#include "foundation/kernel_wrappers.h"

#include <gtest/gtest.h>

#include "tests/unit/foundation/fs_test_folder.h"
#include "tests/unit/foundation/test_text.h"

namespace {

// Runs every test twice: through the wide entry points and through the ANSI
// fallback of a system that lacks them.
class KernelWrappersTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { lk::hide_wide_kernel_entries_for_testing(GetParam()); }
  // Later tests share the setting, and gtest runs TearDown even after a failed ASSERT in the test
  // body.
  void TearDown() override { lk::hide_wide_kernel_entries_for_testing(false); }
  fs_test_folder dir;
};

TEST_P(KernelWrappersTest, CreateFindAndDeleteARoundTrip) {
  // "café" fits the ANSI code page, so the fallback must keep the accent.
  stringx sub = dir / L"caf\u00e9";
  ASSERT_TRUE(lk::create_directory(sub.c_str(), nullptr)) << GetLastError();
  EXPECT_TRUE(fs_test_folder::is_folder(sub));

  stringx file = sub + L"\\n\u00e4me.txt";
  HANDLE h = lk::create_file(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << GetLastError();
  DWORD written = 0;
  WriteFile(h, "abc", 3, &written, nullptr);
  // The file was opened with share mode 0, so an open handle here would make the later delete
  // fail.
  CloseHandle(h);

  DWORD attributes = lk::get_file_attributes(file.c_str());
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_FALSE(attributes & FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_TRUE(lk::get_file_attributes(sub.c_str()) & FILE_ATTRIBUTE_DIRECTORY);

  WIN32_FIND_DATAW found;
  HANDLE search = lk::find_first_file((sub + L"\\*.txt").c_str(), &found);
  ASSERT_NE(search, INVALID_HANDLE_VALUE) << GetLastError();
  FindClose(search);
  EXPECT_EQ(u8(found.cFileName), u8(L"n\u00e4me.txt"));
  // The three bytes written above: the size must reach the wide record as well as the name.
  EXPECT_EQ(found.nFileSizeLow, 3u);

  EXPECT_TRUE(lk::delete_file(file.c_str()));
  EXPECT_FALSE(fs_test_folder::is_file(file));
}

TEST_P(KernelWrappersTest, FailuresReturnTheSystemResultAndError) {
  // Here the parent folder is absent, which gives ERROR_PATH_NOT_FOUND; a missing name in an
  // existing folder gives ERROR_FILE_NOT_FOUND.
  stringx missing = dir / L"missing\\x.txt";
  SetLastError(0);
  EXPECT_EQ(lk::get_file_attributes(missing.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));

  WIN32_FIND_DATAW found;
  EXPECT_EQ(lk::find_first_file((dir / L"none*").c_str(), &found), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));

  EXPECT_FALSE(lk::delete_file((dir / L"none").c_str()));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));

  EXPECT_FALSE(lk::create_directory(missing.c_str(), nullptr));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));

  EXPECT_EQ(lk::create_file(missing.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
}

INSTANTIATE_TEST_SUITE_P(EntryPoints, KernelWrappersTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Ansi" : "Wide"; });

}  // namespace

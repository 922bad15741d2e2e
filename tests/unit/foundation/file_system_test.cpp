/*
 * Checks path existence queries and folder tree creation against real files, a scripted URL source
 * and the error code left in lk::last_os_error. A test that touches the disk builds its own
 * fs_test_folder first, and the destructor of that object removes what the test made. The URL
 * tests choose the opener with lk::set_url_opener; that setting outlives the call, so they set it
 * before the first query. Error codes are read right after the call they belong to, because the
 * next query may replace them.
 */
#include "foundation/file_system.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "foundation/exceptions.h"
#include "foundation/os_error.h"
#include "tests/unit/foundation/fs_test_folder.h"
#include "tests/unit/foundation/scripted_url_opener.h"
#include "tests/unit/foundation/test_text.h"

namespace {

constexpr unsigned char kFile = lk::exists_as_file, kFolder = lk::exists_as_folder;

TEST(PathExistsTest, FilesAndFoldersByFlag) {
  fs_test_folder dir;
  fs_test_folder::write(dir / L"f.txt", "x");
  CreateDirectoryW((dir / L"sub").c_str(), nullptr);
  // The flags combine as "either kind will do": a file passes with both bits set but not with the
  // folder bit alone. The last row adds the throwing flag to a path whose parent is missing, and
  // the answer is still a plain false.
  const struct { const wchar_t* name; unsigned char flags; bool expected; } cases[] = {
      {L"f.txt", kFile, true},   {L"f.txt", kFolder, false},   {L"f.txt", kFile | kFolder, true},
      {L"sub", kFile, false},    {L"sub", kFolder, true},      {L"sub", kFile | kFolder, true},
      {L"sub\\", kFolder, true}, {L"none", kFile | kFolder, false}, {L"none\\x", kFile | kFolder | lk::exists_or_throw, false},
  };
  for (const auto& c : cases) EXPECT_EQ(lk::path_exists(dir / c.name, c.flags), c.expected) << u8(c.name) << " " << int(c.flags);
  // A missing last component and a missing parent folder leave different codes, and both count as
  // "not there".
  lk::path_exists(dir / L"none", kFile);
  EXPECT_EQ(lk::last_os_error, ERROR_FILE_NOT_FOUND);
  lk::path_exists(dir / L"none\\x", kFile);
  EXPECT_EQ(lk::last_os_error, ERROR_PATH_NOT_FOUND);
}

TEST(PathExistsTest, BadPathsAreFalseOrThrowOnlyWhenAsked) {
  fs_test_folder dir;
  // A forbidden character, a component of 300 characters, a drive that must not exist on the test
  // machine, and no name at all.
  const stringx bad[] = {dir / L"a<b>", dir.path() + stringx(300, L'n'), stringx(L"Q:\\no\\drive.txt"), stringx(L"")};
  for (const auto& path : bad) {
    EXPECT_FALSE(lk::path_exists(path, kFile | kFolder)) << u8(path);
    // Saved now because the second query below writes last_os_error again, and the exception has
    // to carry this same code.
    long error = lk::last_os_error;
    EXPECT_NE(error, 0) << u8(path);
    // The system picks the code for each bad path, so the test branches on it: the two "not found"
    // codes must stay a false even with exists_or_throw, while another code must come out as a
    // file_exception.
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
      EXPECT_FALSE(lk::path_exists(path, kFile | lk::exists_or_throw));
    } else {
      try {
        lk::path_exists(path, kFile | lk::exists_or_throw);
        ADD_FAILURE() << "no exception for " << u8(path) << " error " << error;
      } catch (const lk::file_exception& e) {
        EXPECT_EQ(e.code(), error);
        EXPECT_EQ(e.file_name(), path);
      }
    }
  }
  // A missing drive letter is simply not there.
  lk::path_exists(stringx(L"Q:\\no\\drive.txt"), kFile);
  EXPECT_EQ(lk::last_os_error, ERROR_PATH_NOT_FOUND);
}

TEST(PathExistsTest, UrlsWithoutAnOpenerAreNotFound) {
  lk::set_url_opener(nullptr);
  const stringx url(L"http://127.0.0.1/setup.ini");
  EXPECT_FALSE(lk::path_exists(url, kFile | lk::exists_url));
  // A URL that nobody can open is unsupported rather than not found, which is why the throwing
  // flag turns it into an exception in the next check.
  EXPECT_EQ(lk::last_os_error, ERROR_NOT_SUPPORTED);
  EXPECT_THROW(lk::path_exists(url, kFile | lk::exists_url | lk::exists_or_throw), lk::internet_file_exception);
  // Without flag 16 the name is taken as a local path.
  EXPECT_FALSE(lk::path_exists(url, kFile));
}

TEST(PathExistsTest, UrlsAreOpenedAndReadThroughTheOpener) {
  lk::set_url_opener(&scripted_opener);
  // The upper-case scheme shows that it is recognised without regard to case.
  const stringx url(L"HTTPS://127.0.0.1/a.prq");
  const unsigned char flags = kFile | lk::exists_url, throwing = flags | lk::exists_or_throw;

  scripted_url::current = {0, 0, "<xml/>"};
  EXPECT_TRUE(lk::path_exists(url, flags));
  scripted_url::current = {0, 0, ""};
  EXPECT_FALSE(lk::path_exists(url, throwing)) << "an empty body is not found and not an error";

  // The constant is above the largest 32-bit long, so the cast makes it negative.
  const long http_404 = long(0x800AD554);
  scripted_url::current = {0, http_404, ""};
  EXPECT_FALSE(lk::path_exists(url, throwing)) << "404 is never thrown";

  // Exactly one of the two error fields is set in each script, so both ways of failing are covered
  // and code below picks the one that is not zero: 12029 first, then 12007.
  for (const scripted_url& failing : {scripted_url{0, 12029, ""}, scripted_url{12007, 0, ""}}) {
    scripted_url::current = failing;
    EXPECT_FALSE(lk::path_exists(url, flags));
    long code = failing.open_throws ? failing.open_throws : long(failing.open_error);
    EXPECT_EQ(lk::last_os_error, code);
    try {
      lk::path_exists(url, throwing);
      ADD_FAILURE() << "no exception for " << code;
    } catch (const lk::internet_file_exception& e) {
      EXPECT_EQ(e.code(), code);
      EXPECT_EQ(e.file_name(), url);
    }
  }
  // Later tests would otherwise get their URL answers from the last script.
  lk::set_url_opener(nullptr);
}

TEST(CreateDirectoryTreeTest, CreatesEveryMissingLevel) {
  fs_test_folder dir;
  ASSERT_TRUE(lk::create_directory_tree(dir / L"a\\b\\c")) << lk::last_os_error;
  EXPECT_TRUE(fs_test_folder::is_folder(dir / L"a\\b\\c"));
  EXPECT_TRUE(lk::create_directory_tree(dir / L"a\\b\\")) << "an existing folder is no error";
  // Success sets the code back to 0, so a stale error cannot be mistaken for a new one.
  EXPECT_EQ(lk::last_os_error, 0);
  EXPECT_TRUE(lk::create_directory_tree(dir / L"a\\\\d")) << "an empty component is skipped";
  EXPECT_TRUE(fs_test_folder::is_folder(dir / L"a\\d"));

  // A relative path starts in the current folder; its first level is created too.
  wchar_t saved[MAX_PATH];
  // The current folder belongs to the whole process. It is restored before the checks, and before
  // dir is destroyed, since Windows does not remove a folder that is some process's current one.
  GetCurrentDirectoryW(MAX_PATH, saved);
  SetCurrentDirectoryW(dir.path().c_str());
  bool relative = lk::create_directory_tree(L"rel\\sub");
  SetCurrentDirectoryW(saved);
  EXPECT_TRUE(relative) << lk::last_os_error;
  EXPECT_TRUE(fs_test_folder::is_folder(dir / L"rel\\sub"));
}

TEST(CreateDirectoryTreeTest, FailuresStopWithTheirError) {
  fs_test_folder dir;
  fs_test_folder::write(dir / L"file.txt", "x");
  // An error of 0 in this table means that the code differs between systems and only has to be
  // nonzero.
  const struct { stringx path; long error; } cases[] = {
      {dir / L"file.txt", ERROR_ALREADY_EXISTS},  // a file where the folder should be
      {dir / L"file.txt\\sub", 0},                // a file in the way further up
      {dir / L"a<b\\c", ERROR_INVALID_NAME},
      {stringx(L"Q:\\no\\drive"), 0},  // Windows says 3, Wine 2
      {stringx(L"\\\\no-such-server.invalid\\share\\x"), 0},
      {stringx(L""), ERROR_PATH_NOT_FOUND},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(lk::create_directory_tree(c.path)) << u8(c.path);
    if (c.error) EXPECT_EQ(lk::last_os_error, c.error) << u8(c.path);
    else EXPECT_NE(lk::last_os_error, 0) << u8(c.path);
  }
  EXPECT_FALSE(fs_test_folder::is_folder(dir / L"a<b"));
}

}  // namespace

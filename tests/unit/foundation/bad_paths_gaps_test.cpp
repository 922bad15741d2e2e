// Bad names given to the process, version and INI helpers: a folder where a
// file is expected, a name too long, characters the file system refuses and
// a missing drive give a failure result with a cause, and nothing is thrown.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include "foundation/inifile.h"
#include "foundation/os_error.h"
#include "foundation/process_launch.h"
#include "foundation/version_info.h"
#include "tests/unit/foundation/sysinfo_support.h"
#include "tests/unit/foundation/test_text.h"

namespace {

using sysinfo_test::temp_dir;

struct bad_name {
  stringx path;
  const char* what;
};

std::vector<bad_name> bad_names(temp_dir& dir) {
  CreateDirectoryW(dir.file(L"folder.exe").c_str(), nullptr);
  return {
      {dir.file(L"folder.exe"), "a folder where a file is expected"},
      {dir.file(stringx(300, L'n').c_str()), "a name too long"},
      {dir.file(L"bad<name>.exe"), "characters the file system refuses"},
      {stringx(L"Q:\\no\\drive.exe"), "a missing drive"},
  };
}

TEST(BadPathsGaps, LaunchProcessIsNotStartedAndSaysWhy) {
  temp_dir dir;
  for (const bad_name& b : bad_names(dir)) {
    lk::last_os_error = 0;
    int result = -100;
    EXPECT_NO_THROW(result = lk::launch_process(b.path, L"/x", stringx(), lk::launch_wait, 5000, SW_HIDE, 0, stringx()))
        << b.what;
    EXPECT_EQ(result, lk::launch_not_started) << b.what;
    EXPECT_NE(lk::last_os_error, 0) << b.what;

    // The shell would open a folder in a window of its own: that is its answer, not a failure.
    if (b.path.ends_with(L"folder.exe")) continue;
    lk::last_os_error = 0;
    EXPECT_NO_THROW(result = lk::launch_process(b.path, stringx(), stringx(), lk::launch_through_shell, 5000, SW_HIDE,
                                                SEE_MASK_FLAG_NO_UI, L"open"))
        << b.what;
    EXPECT_EQ(result, lk::launch_not_started) << b.what;
    EXPECT_NE(lk::last_os_error, 0) << b.what;
  }
}

TEST(BadPathsGaps, VersionInfoLoadsNothing) {
  temp_dir dir;
  for (const bad_name& b : bad_names(dir)) {
    lk::version_info v;
    bool loaded = true;
    EXPECT_NO_THROW(loaded = v.load(b.path)) << b.what;
    EXPECT_FALSE(loaded) << b.what;
    EXPECT_EQ(v.query_string(L"FileDescription"), nullptr) << b.what;
    EXPECT_EQ(u8(lk::internal_version(b.path)), "") << b.what;
  }
}

TEST(BadPathsGaps, IniFileNeitherLoadsNorSaves) {
  temp_dir dir;
  for (const bad_name& b : bad_names(dir)) {
    inifilex ini;
    bool ok = true;
    EXPECT_NO_THROW(ok = ini.load(b.path, L"=", false)) << b.what;
    EXPECT_FALSE(ok) << b.what;
    EXPECT_EQ(ini.size(), 0u) << b.what;
    ini.set_string(L"S", L"k", L"v");
    EXPECT_NO_THROW(ok = ini.save_as(b.path, 0, 0, false)) << b.what;
    EXPECT_FALSE(ok) << b.what;
  }
  DWORD attributes = GetFileAttributesW(dir.file(L"folder.exe").c_str());
  EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
      << "the folder is still a folder";
}

}  // namespace

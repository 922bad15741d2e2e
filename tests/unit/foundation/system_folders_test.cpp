/*
 * Compares the folder functions with what Windows itself reports and with the files found in those
 * folders. The temporary folder is checked through lkprobe.exe, started anew for each case, since
 * a child process takes its TMP from this one and its Windows version from a registry key set for
 * its name. The WoW64 test needs a 32-bit process on 64-bit Windows.
 */
#include "foundation/system_folders.h"

#include <gtest/gtest.h>

#include "tests/unit/foundation/sysinfo_support.h"
#include "tests/unit/foundation/test_text.h"

namespace {

using sysinfo_test::run_probe;
using sysinfo_test::wine_version_for;

// The machine type of a PE file: 0x14C i386, 0x8664 AMD64.
unsigned pe_machine(const stringx& path) {
  std::string data = sysinfo_test::read_text(path);
  // The four bytes at 0x3C, which give the offset of the PE header, must be there to be read. A
  // result of 0 matches neither machine type, so a short file fails the test.
  if (data.size() < 0x40) return 0;
  unsigned pe = *reinterpret_cast<const unsigned*>(&data[0x3C]);
  // Four bytes of signature and two of machine type: with a header at 0x80, the type is read at
  // 0x84.
  if (pe + 6 > data.size()) return 0;
  return *reinterpret_cast<const unsigned short*>(&data[pe + 4]);
}

TEST(SystemFoldersTest, FixedFoldersEndInABackslash) {
  wchar_t windows[MAX_PATH];
  GetWindowsDirectoryW(windows, MAX_PATH);
  EXPECT_EQ(lk::windows_folder(), stringx(windows) + L"\\");
  EXPECT_EQ(lk::windows_folder(true), stringx(windows) + L"\\") << "one user: the shared folder is the same";
  EXPECT_EQ(lk::system_folder(), lk::windows_folder() + L"system32\\");
  EXPECT_EQ(lk::system_file(L"kernel32.dll"), lk::system_folder() + L"kernel32.dll");
}

// Under WoW64 the two names reach the two system folders for real.
TEST(SystemFoldersTest, Syswow64AndSysnativeReachThe32And64BitSystems) {
  ASSERT_EQ(lk::syswow64_folder(), lk::windows_folder() + L"syswow64\\");
  ASSERT_EQ(lk::sysnative_folder(), lk::windows_folder() + L"sysnative\\");
  EXPECT_EQ(pe_machine(lk::syswow64_folder() + L"kernel32.dll"), 0x14Cu);
  // Sysnative is an alias that only 32-bit processes see; from them, system32 itself leads to the
  // 32-bit files.
  EXPECT_EQ(pe_machine(lk::sysnative_folder() + L"kernel32.dll"), 0x8664u);
}

TEST(SystemFoldersTest, DesktopIsAnExistingFolder) {
  stringx desktop = lk::desktop_folder();
  EXPECT_TRUE(desktop.ends_with(L"\\")) << u8(desktop);
  // Longer than a bare drive root such as C:\.
  EXPECT_GT(desktop.length(), 3);
  DWORD attributes = GetFileAttributesW(desktop.c_str());
  // The invalid value has every bit set, so the directory test below would pass for a missing
  // folder without this check.
  EXPECT_NE(attributes, INVALID_FILE_ATTRIBUTES) << u8(desktop);
  EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The temporary folder from TMP as it is; only Windows 9x checks that a file
// can be made there and falls back to <Windows>\temp\.
TEST(SystemFoldersTest, UnusableTempFolderFallsBackOnlyOnWindows9x) {
  // Created before TMP changes. The folders that run_probe makes for its reports also keep to the
  // base remembered from the first use, so they still work while TMP names a missing folder.
  sysinfo_test::temp_dir dir;
  stringx missing = dir.file(L"gone");
  wchar_t old_tmp[MAX_PATH] = L"";
  GetEnvironmentVariableW(L"TMP", old_tmp, MAX_PATH);
  SetEnvironmentVariableW(L"TMP", missing.c_str());
  sysinfo_test::report nt = run_probe(stringx());
  sysinfo_test::report r9x;
  {
    // The override lasts until the end of the block, so it must enclose the probe's whole run.
    wine_version_for version(L"lkprobe.exe", L"win98");
    r9x = run_probe(stringx());
  }
  sysinfo_test::report usable9x;
  SetEnvironmentVariableW(L"TMP", dir.path().c_str());
  {
    wine_version_for version(L"lkprobe.exe", L"win98");
    usable9x = run_probe(stringx());
  }
  // Restored before the checks. An empty old value removes the variable again.
  SetEnvironmentVariableW(L"TMP", old_tmp[0] ? old_tmp : nullptr);
  EXPECT_EQ(nt["temp"], u8(missing + L"\\"));
  EXPECT_EQ(r9x["temp"], u8(lk::windows_folder() + L"temp\\"));
  EXPECT_EQ(usable9x["temp"], u8(dir.path() + L"\\"));
  EXPECT_FALSE(sysinfo_test::file_exists(dir.file(L"123.tmp"))) << "the test file is removed again";
}

}  // namespace

#include "foundation/windows_version.h"

#include <gtest/gtest.h>

#include "foundation/system_folders.h"
#include "tests/unit/foundation/sysinfo_support.h"
#include "tests/unit/foundation/test_text.h"

namespace {

using sysinfo_test::run_probe;
using sysinfo_test::wine_version_for;

// Each Windows release as Wine presents it to one program, seen by the
// probe (which carries the launcher's manifest).
TEST(WindowsVersionTest, EachReleaseIsNamedFromTheProgramsView) {
  struct release_case {
    const wchar_t* wine_version;
    const char* platform;
    const char* flag;
    const char* recognised;
    const char* name;
  };
  const release_case cases[] = {
      {L"win95", "1", "16", "1", "Windows 95"},
      {L"win98", "1", "64", "1", "Windows 98"},
      {L"winme", "1", "128", "1", "Windows Me"},
      {L"nt40", "2", "65536", "1", "Windows NT 4.0"},
      {L"win2k", "2", "1048576", "1", "Windows 2000"},
      {L"winxp", "2", "4194304", "1", "Windows XP"},
      {L"win2003", "2", "8388608", "1", "Windows Server 2003"},
      {L"vista", "2", "16777216", "1", "Windows Vista / Server 2008"},
      {L"win7", "2", "33554432", "1", "Windows 7 / Server 2008 R2"},
      {L"win8", "2", "67108864", "1", "Windows 8 / Server 2012"},
      {L"win81", "2", "134217728", "1", "Windows 8.1 / Server 2012 R2"},
      {L"win10", "2", "268435456", "1", "Windows 10 / Server 2016"},
      {L"nt351", "2", "268435456", "0", "Windows 10 / Server 2016"},  // NT major 3: not recognised
  };
  for (const release_case& c : cases) {
    wine_version_for version(L"lkprobe.exe", c.wine_version);
    sysinfo_test::report r = run_probe(stringx());
    EXPECT_EQ(r["platform"], c.platform) << u8(c.wine_version);
    EXPECT_EQ(r["os_flag"], c.flag) << u8(c.wine_version);
    EXPECT_EQ(r["os_recognised"], c.recognised) << u8(c.wine_version);
    EXPECT_EQ(r["os_name"], c.name) << u8(c.wine_version);
    EXPECT_EQ(r["is_nt"], std::string(c.platform) == "2" ? "1" : "0") << u8(c.wine_version);
  }
}

TEST(WindowsVersionTest, Windows98ReportsItsBuildInTheLowWord) {
  wine_version_for version(L"lkprobe.exe", L"win98");
  sysinfo_test::report r = run_probe(stringx());
  EXPECT_EQ(r["major"], "4");
  EXPECT_EQ(r["minor"], "10");
  EXPECT_EQ(r["build"], "2222") << "not 0x040A08AE";
}

TEST(WindowsVersionTest, ThisProcessSeesItsOwnSystem) {
  // The test program has no manifest and Wine's default: Windows 7 SP1.
  EXPECT_EQ(lk::os_version_flags().flag, std::uint32_t(lk::os_windows_7));
  EXPECT_EQ(u8(lk::os_name()), "Windows 7 / Server 2008 R2");
  EXPECT_EQ(u8(lk::os_name(lk::os_windows_xp)), "Windows XP");
  EXPECT_EQ(lk::os_build_number(), 7601u);
  EXPECT_EQ(lk::os_service_pack_major(), 1u);
  EXPECT_TRUE(lk::is_nt());
}

// The default prefix is 64-bit and runs the 32-bit tests under WoW64; the
// 32-bit answers are checked in a 32-bit prefix by the end-to-end tests.
TEST(WindowsVersionTest, WoW64SeesTheNativeProcessorAndFolders) {
  EXPECT_EQ(lk::native_processor_architecture(), unsigned(PROCESSOR_ARCHITECTURE_AMD64));
  EXPECT_TRUE(lk::is_x64());
  EXPECT_FALSE(lk::is_ia64());
  EXPECT_TRUE(lk::is_64bit_os());
  EXPECT_TRUE(lk::is_wow64());
  SYSTEM_INFO own = {};
  GetSystemInfo(&own);
  EXPECT_EQ(own.wProcessorArchitecture, PROCESSOR_ARCHITECTURE_INTEL) << "the process itself is 32-bit";
}

}  // namespace

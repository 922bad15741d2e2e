/*
 * Feeds fixed version records to lk::identify_os and passes the resulting flag on to
 * lk::os_flag_name, so the mapping is checked without asking the running system. An answer can be
 * unrecognised and still carry a flag: an unknown 9x minor or an unknown NT major falls back to
 * the newest entry of its family. An unknown minor of a known NT major gives flag 0 and an empty
 * name instead.
 */
#include "foundation/windows_version_table.h"

#include <gtest/gtest.h>

#include "tests/unit/foundation/test_text.h"

namespace {

struct table_case {
  unsigned long platform, major, minor;
  // Tells two otherwise equal records apart: 1, 4, 10 gives 0x40 without it and 0x80 with it.
  bool kernel_4_90;
  bool recognised;
  std::uint32_t flag;
  const wchar_t* name;
};

TEST(WindowsVersionTableTest, VersionRecordsMapToFlagsAndNames) {
  const table_case cases[] = {
      {1, 4, 0, false, true, 0x10, L"Windows 95"},
      {1, 4, 10, false, true, 0x40, L"Windows 98"},
      {1, 4, 10, true, true, 0x80, L"Windows Me"},  // Me that reports 4.10
      {1, 4, 90, false, true, 0x80, L"Windows Me"},
      {1, 4, 3, false, false, 0x80, L"Windows Me"},  // unknown 9x: newest 9x
      {2, 4, 0, false, true, 0x10000, L"Windows NT 4.0"},
      {2, 5, 0, false, true, 0x100000, L"Windows 2000"},
      {2, 5, 1, false, true, 0x400000, L"Windows XP"},
      {2, 5, 2, false, true, 0x800000, L"Windows Server 2003"},
      {2, 6, 0, false, true, 0x1000000, L"Windows Vista / Server 2008"},
      {2, 6, 1, false, true, 0x2000000, L"Windows 7 / Server 2008 R2"},
      {2, 6, 2, false, true, 0x4000000, L"Windows 8 / Server 2012"},
      {2, 6, 3, false, true, 0x8000000, L"Windows 8.1 / Server 2012 R2"},
      {2, 10, 0, false, true, 0x10000000, L"Windows 10 / Server 2016"},  // Windows 11 reports 10.0 too
      {2, 3, 51, false, false, 0x10000000, L"Windows 10 / Server 2016"},  // unknown NT major
      {2, 11, 0, false, false, 0x10000000, L"Windows 10 / Server 2016"},
      {2, 6, 4, false, false, 0, L""},  // unknown minor of a known major
      {2, 5, 3, false, false, 0, L""},
      {0, 3, 10, false, false, 0, L""},  // Win32s
  };
  for (const table_case& c : cases) {
    lk::os_identity id = lk::identify_os({c.platform, c.major, c.minor, c.kernel_4_90});
    EXPECT_EQ(id.recognised, c.recognised) << c.platform << " " << c.major << "." << c.minor;
    EXPECT_EQ(id.flag, c.flag) << c.platform << " " << c.major << "." << c.minor;
    EXPECT_EQ(u8(lk::os_flag_name(id.flag)), u8(c.name)) << c.platform << " " << c.major << "." << c.minor;
  }
}

TEST(WindowsVersionTableTest, NameOfAnythingButOneFlagIsEmpty) {
  EXPECT_EQ(u8(lk::os_flag_name(0)), "");
  EXPECT_EQ(u8(lk::os_flag_name(0x10 | 0x40)), "");
  // 0x20 is a single bit too, but it lies between the flags 0x10 and 0x40 and has no name.
  EXPECT_EQ(u8(lk::os_flag_name(0x20)), "");
}

}  // namespace

// Which Windows a version record names: the flag and the display name of
// each known release. Pure code, shared by the system query and its tests.
#pragma once
#include <cstdint>

namespace lk {

// The release flags of os_version_flags.
enum os_flag : std::uint32_t {
  os_windows_95 = 0x10,
  os_windows_98 = 0x40,
  os_windows_me = 0x80,
  os_windows_nt4 = 0x10000,
  os_windows_2000 = 0x100000,
  os_windows_xp = 0x400000,
  os_windows_2003 = 0x800000,
  os_windows_vista = 0x1000000,
  os_windows_7 = 0x2000000,
  os_windows_8 = 0x4000000,
  os_windows_81 = 0x8000000,
  os_windows_10 = 0x10000000,
};

struct os_version_record {
  unsigned long platform_id;  // 1 Windows 9x, 2 NT
  unsigned long major;
  unsigned long minor;
  bool kernel_is_4_90;  // Kernel32.dll carries file version 4.90 (Windows Me)
};

struct os_identity {
  bool recognised;
  std::uint32_t flag;  // 0 when the version is not in the table
};

// The flag of a version record. An NT major version beyond the table counts
// as Windows 10 and a Windows 9x minor version beyond it as Windows Me, both
// with recognised false.
os_identity identify_os(const os_version_record& v);

// The name of a flag; empty for 0 and for anything that is not one flag.
const wchar_t* os_flag_name(std::uint32_t flag);

}  // namespace lk

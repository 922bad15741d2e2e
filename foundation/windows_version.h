// Which Windows the launcher runs on: the release flag and name, the version
// numbers, the native processor and whether the system and the process are
// 64-bit and WoW64.
#pragma once
#include <cstdint>

#include "foundation/stringx.h"
#include "foundation/windows_version_table.h"

namespace lk {

// The release of the running system (GetVersionExW); {false, 0} when the
// call fails or the platform is unknown.
os_identity os_version_flags();
// The name of a release flag, or of the running system for 0; empty when
// the table has none.
stringx os_name(std::uint32_t flag = 0);

// Parts of the version record; each 0 when GetVersionExW fails. On
// Windows 9x the build number is the low word (the high word repeats the
// version there).
unsigned long os_platform_id();
unsigned long os_major_version();
unsigned long os_minor_version();
unsigned long os_build_number();
unsigned long os_service_pack_major();
bool is_nt();

// PROCESSOR_ARCHITECTURE_* of the native system, also from a 32-bit
// process on 64-bit Windows.
unsigned native_processor_architecture();
bool is_ia64();
bool is_x64();
bool is_64bit_os();
// This process is a 32-bit process on 64-bit Windows.
bool is_wow64();

}  // namespace lk

// The running system's version and architecture, asked of the kernel; the
// entry points that older systems lack are looked up at run time.
#include "foundation/windows_version.h"

#include <windows.h>

#include "foundation/system_folders.h"
#include "foundation/version_info.h"

namespace lk {

namespace {

// Asks the kernel for the version record and the processor type and derives the launcher's answers
// from them. read_version() is the common source for the version functions; it queries the system
// anew on each call and returns a zeroed record when that fails, so the numbers come out as 0 and
// is_nt() as false. Release naming is left to the version table, which gets the record plus a
// check of Kernel32.dll's file version.
struct version_record {
  bool valid = false;
  OSVERSIONINFOEXW info = {};
};

version_record read_version() {
  version_record r;
  r.info.dwOSVersionInfoSize = sizeof r.info;
  if (GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&r.info))) {
    r.valid = true;
    return r;
  }
  // Systems before NT 4.0 SP6 know only the short record.
  r.info = OSVERSIONINFOEXW();
  // The size field tells GetVersionExW which record it is given, so the retry must clear the
  // record and set the smaller size first. The service pack fields then stay 0.
  r.info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
  r.valid = GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&r.info)) != 0;
  if (!r.valid) r.info = OSVERSIONINFOEXW();
  return r;
}

// Windows Me can report itself as 4.10; its Kernel32.dll says 4.90.
bool kernel_is_4_90() {
  version_info v;
  if (!v.load(system_file(L"Kernel32.dll"))) return false;
  // The high word holds the major and the low word the minor number, so 4.90 is 0x0004005A.
  return v.dwFileVersionMS == MAKELONG(90, 4);
}

}  // namespace

os_identity os_version_flags() {
  version_record r = read_version();
  if (!r.valid) return {false, 0};
  os_version_record v = {r.info.dwPlatformId, r.info.dwMajorVersion, r.info.dwMinorVersion, false};
  // The file is read only for a 9x system reporting minor version 10, the one case the table needs
  // it for.
  if (v.platform_id == VER_PLATFORM_WIN32_WINDOWS && v.minor == 10) v.kernel_is_4_90 = kernel_is_4_90();
  return identify_os(v);
}

stringx os_name(std::uint32_t flag) {
  if (flag == 0) flag = os_version_flags().flag;
  return stringx(os_flag_name(flag));
}

unsigned long os_platform_id() { return read_version().info.dwPlatformId; }
unsigned long os_major_version() { return read_version().info.dwMajorVersion; }
unsigned long os_minor_version() { return read_version().info.dwMinorVersion; }

unsigned long os_build_number() {
  version_record r = read_version();
  // For example 0x040A08AE is version 4.10 in the high word and build 2222 in the low word.
  if (r.info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) return LOWORD(r.info.dwBuildNumber);
  return r.info.dwBuildNumber;
}

unsigned long os_service_pack_major() { return read_version().info.wServicePackMajor; }
bool is_nt() { return os_platform_id() == VER_PLATFORM_WIN32_NT; }

unsigned native_processor_architecture() {
  typedef void(WINAPI * get_native_system_info_fn)(LPSYSTEM_INFO);
  SYSTEM_INFO si = {};
  auto native = reinterpret_cast<get_native_system_info_fn>(
      GetProcAddress(GetModuleHandleW(L"kernel32"), "GetNativeSystemInfo"));
  // GetSystemInfo would describe the emulated x86 processor to a 32-bit process on x64 Windows, so
  // it serves only where the native call does not exist.
  if (native)
    native(&si);
  else
    GetSystemInfo(&si);
  return si.wProcessorArchitecture;
}

bool is_ia64() { return native_processor_architecture() == PROCESSOR_ARCHITECTURE_IA64; }
bool is_x64() { return native_processor_architecture() == PROCESSOR_ARCHITECTURE_AMD64; }
bool is_64bit_os() { return is_ia64() || is_x64(); }

bool is_wow64() {
  typedef BOOL(WINAPI * is_wow64_process_fn)(HANDLE, PBOOL);
  auto query = reinterpret_cast<is_wow64_process_fn>(
      GetProcAddress(GetModuleHandleW(L"kernel32"), "IsWow64Process"));
  BOOL wow64 = FALSE;
  // A kernel without the function, or a failed call, counts as not WoW64.
  return query && query(GetCurrentProcess(), &wow64) && wow64;
}

}  // namespace lk

// The table of Windows releases: version record to flag, flag to name.
#include "foundation/windows_version_table.h"

namespace lk {

// Maps a version record to a release flag by platform first, then by minor version for Windows 9x
// or by major and minor for NT; the second function maps a flag to its display name. Both are
// plain switches without state, so adding a release means extending both of them and the enum.
os_identity identify_os(const os_version_record& v) {
  if (v.platform_id == 1) {
    switch (v.minor) {
      case 0: return {true, os_windows_95};
      case 10: return {true, v.kernel_is_4_90 ? std::uint32_t(os_windows_me) : std::uint32_t(os_windows_98)};
      case 90: return {true, os_windows_me};
      // The flag is still usable although the release is not recognised, so callers must look at
      // both fields.
      default: return {false, os_windows_me};
    }
  }
  if (v.platform_id == 2) {
    switch (v.major) {
      case 4: return {true, os_windows_nt4};
      case 5:
        if (v.minor == 0) return {true, os_windows_2000};
        if (v.minor == 1) return {true, os_windows_xp};
        if (v.minor == 2) return {true, os_windows_2003};
        // An unknown minor version of a listed major gets no flag at all: 5.3 gives {false, 0},
        // whereas 11.0 gives {false, os_windows_10}.
        return {false, 0};
      case 6:
        if (v.minor == 0) return {true, os_windows_vista};
        if (v.minor == 1) return {true, os_windows_7};
        if (v.minor == 2) return {true, os_windows_8};
        if (v.minor == 3) return {true, os_windows_81};
        return {false, 0};
      case 10:
        if (v.minor == 0) return {true, os_windows_10};
        return {false, 0};
      default: return {false, os_windows_10};
    }
  }
  return {false, 0};
}

const wchar_t* os_flag_name(std::uint32_t flag) {
  switch (flag) {
    case os_windows_95: return L"Windows 95";
    case os_windows_98: return L"Windows 98";
    case os_windows_me: return L"Windows Me";
    case os_windows_nt4: return L"Windows NT 4.0";
    case os_windows_2000: return L"Windows 2000";
    case os_windows_xp: return L"Windows XP";
    case os_windows_2003: return L"Windows Server 2003";
    case os_windows_vista: return L"Windows Vista / Server 2008";
    case os_windows_7: return L"Windows 7 / Server 2008 R2";
    case os_windows_8: return L"Windows 8 / Server 2012";
    case os_windows_81: return L"Windows 8.1 / Server 2012 R2";
    case os_windows_10: return L"Windows 10 / Server 2016";
    default: return L"";
  }
}

}  // namespace lk

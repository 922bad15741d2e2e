// Whether a program left work for the next restart of Windows: the values of
// the RunOnce keys, the pending file renames and, on the Windows 95 family,
// Wininit.ini's rename section, counted before and after it ran.
#include "foundation/scoped_handles.h"
#include "prerequisites/fs_redirection.h"
#include "prerequisites/restart_rules.h"
#include "prerequisites/resume_registry.h"
#include "prerequisites/setup_prerequisite.h"
#include "transfer/file.h"

namespace {

const wchar_t* const kCounterNames[5] = {L"RunOnce", L"RunOnceEx", L"PendingFileRenameOperations",
                                         L"FileRenameOperations", L"Wininit.ini rename"};

// The number of values of parent\subkey; 0 when it cannot be opened.
std::uint32_t value_count(HKEY parent, const wchar_t* subkey) {
  lk::scoped_registry_key key;
  if (!parent || RegOpenKeyExW(parent, subkey, 0, KEY_READ, key.receive()) != ERROR_SUCCESS) return 0;
  std::uint32_t count = 0;
  for (;;) {
    wchar_t name[261];
    DWORD length = 261;
    if (RegEnumValueW(key.get(), count, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    ++count;
  }
  return count;
}

// The size of the pending renames of the Session Manager key.
std::uint32_t pending_renames_size(HKEY session_manager) {
  DWORD type = 0, size = 0;
  LONG rc = session_manager ? RegQueryValueExW(session_manager, kCounterNames[2], nullptr, &type, nullptr, &size)
                            : ERROR_INVALID_HANDLE;
  return (rc == ERROR_SUCCESS || rc == ERROR_MORE_DATA) && type == REG_MULTI_SZ ? size : 0;
}

}  // namespace

void CSetupPreRequisite::read_restart_counters(std::uint32_t counters[5]) {
  // The machine's keys; a key that does not open counts nothing.
  lk::scoped_registry_key current_version, session_manager;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, prq::kCurrentVersionKey, 0, KEY_READ, current_version.receive()) !=
      ERROR_SUCCESS)
    current_version.release();
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\Session Manager", 0, KEY_READ,
                    session_manager.receive()) != ERROR_SUCCESS)
    session_manager.release();
  counters[0] = value_count(current_version.get(), kCounterNames[0]);
  counters[1] = value_count(current_version.get(), kCounterNames[1]);
  counters[2] = pending_renames_size(session_manager.get());
  counters[3] = value_count(session_manager.get(), kCounterNames[3]);
  counters[4] = 0;
  if (os_version_.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) {
    fs_redirection_switch redirection;
    stringx path = expand_path_variable(L"[WindowsFolder]Wininit.ini", redirection);
    std::vector<std::uint8_t> data;
    DWORD size = 0;
    try {
      lk::file f;
      if (f.open(path) == 0) size = f.read_all_bytes(data);
    } catch (...) {
      // An unreadable Wininit.ini has no renames to count.
      size = 0;
    }
    counters[4] = prq::wininit_rename_count(data.data(), size);
  }
}

// Has to run before the program starts: the snapshot is zero until then, and detect_restart would
// take entries that were already there for new ones.
void CSetupPreRequisite::take_restart_snapshot() { read_restart_counters(restart_snapshot_); }

bool CSetupPreRequisite::detect_restart() {
  std::uint32_t now[5];
  read_restart_counters(now);
  for (int i = 0; i < 5; ++i) {
    if (now[i] > restart_snapshot_[i]) {
      engine_log(stringx::formatted(L"Reboot required - %s key added", kCounterNames[i]).c_str(), __LINE__);
      return true;
    }
  }
  return false;
}

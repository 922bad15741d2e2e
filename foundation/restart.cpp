// The machine restart: the shutdown privilege, then the request itself
// through the replaceable restart action.
#include "foundation/restart.h"

#include <windows.h>

#include "foundation/scoped_handles.h"

namespace lk {

namespace {

int exit_windows(unsigned flags, unsigned long reason) { return ExitWindowsEx(flags, reason); }

restart_action action = nullptr;

// Without the privilege a process may not restart the machine on NT; a
// failure here leaves the decision to ExitWindowsEx.
void enable_shutdown_privilege() {
  scoped_kernel_handle token;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, token.receive())) return;
  TOKEN_PRIVILEGES tp = {};
  tp.PrivilegeCount = 1;
  tp.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  if (LookupPrivilegeValueW(nullptr, L"SeShutdownPrivilege", &tp.Privileges[0].Luid))
    AdjustTokenPrivileges(token.get(), FALSE, &tp, 0, nullptr, nullptr);
}

}  // namespace

unsigned long restart_windows() {
  if (!(GetVersion() & 0x80000000u)) enable_shutdown_privilege();
  restart_action act = action ? action : exit_windows;
  SetLastError(0);
  if (act(EWX_REBOOT, 0xFFFF)) return 0;
  DWORD error = GetLastError();
  return error ? error : ERROR_GEN_FAILURE;
}

restart_action set_restart_action(restart_action a) {
  restart_action old = action;
  action = a;
  return old;
}

}  // namespace lk

// Restarting Windows after a prerequisite asked for it.
#pragma once

namespace lk {

// On NT, enables SeShutdownPrivilege in the process token, then asks for a
// restart (EWX_REBOOT, reason 0xFFFF). Returns 0 when the restart was
// accepted, else the Windows error.
unsigned long restart_windows();

// The seam for the machine restart: the step that really asks Windows to
// restart (ExitWindowsEx). Tests install their own so that a restart never
// ends the test session; null restores the real one. Returns the previous.
// The action returns nonzero when the restart was accepted.
typedef int (*restart_action)(unsigned flags, unsigned long reason);
restart_action set_restart_action(restart_action action);

}  // namespace lk

// Starting programs, directly or through the shell, and waiting for them and
// for the processes they start, while the calling thread's windows stay
// responsive.
#pragma once
#include <windows.h>

#include "foundation/stringx.h"

namespace lk {

enum launch_flag : unsigned {
  launch_wait = 1,              // wait for the process
  launch_wait_children = 2,     // also for the processes it started (implies 1)
  launch_wait_descendants = 4,  // also for their descendants (implies 2)
  launch_through_shell = 8,     // ShellExecuteExW with the verb instead of CreateProcessW
};

enum launch_result : int {
  launch_ok = 0,
  launch_not_started = -1,
  launch_wait_failed = -2,
  launch_timed_out = -3,
};

// Starts application with parameters in folder (the caller's when empty).
// Without the shell the command line is the application, quoted when it
// holds a blank, a blank and the parameters; extra_flags are the creation
// flags. Through the shell, extra_flags are added to the SEE_MASK_* mask.
// timeout_ms applies to every wait (INFINITE for none; 0 means no wait).
// Returns a launch_result; last_os_error holds the cause of a failure
// (ERROR_TIMEOUT for a time-out). A process still running at a time-out is
// left running.
int launch_process(const stringx& application, const stringx& parameters, const stringx& folder, unsigned flags,
                   DWORD timeout_ms, int show_state, DWORD extra_flags, const stringx& verb);

// The exit code of the process that launch_process last waited for to the end.
DWORD last_exit_code();

// Waits for an object up to timeout_ms while dispatching the thread's
// window messages. Returns WAIT_OBJECT_0, WAIT_TIMEOUT or WAIT_FAILED.
DWORD wait_dispatching_messages(HANDLE object, DWORD timeout_ms);

}  // namespace lk

// Waits on the launcher's own thread that keep its windows alive: the
// thread's queued messages are dispatched while the wait goes on.
#pragma once
#include <windows.h>

namespace lk {

// Waits until `event` is signalled. Whenever input arrives first, all queued
// messages are dispatched and the wait starts again with the full timeout.
// Returns WAIT_OBJECT_0, WAIT_TIMEOUT, or WAIT_FAILED (cause in GetLastError).
// A WM_QUIT seen meanwhile is posted again when the wait ends.
DWORD wait_pumping_messages(HANDLE event, DWORD timeout_ms);

}  // namespace lk

// Keeping the prerequisite windows alive from inside long operations: the
// messages already waiting are dispatched, then control goes back.
#pragma once
#include <windows.h>

namespace prq {

// Dispatches every waiting message of the thread, giving those of `dialog`
// (when not null) to IsDialogMessageW first. Stops early when `stop` (when
// given) becomes true. A WM_QUIT is posted again for the caller's own loop.
void pump_waiting_messages(HWND dialog, const volatile bool* stop = nullptr);

}  // namespace prq

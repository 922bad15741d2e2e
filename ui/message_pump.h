// Handling the main thread's window messages while the run waits, so that
// the launcher's windows stay responsive and keyboard-usable (dialog keys
// go through the dialog manager of the window they belong to).
#pragma once
#include <windows.h>

namespace ui {

// Handles at most `limit` waiting messages (all of them when limit < 0).
// A quit request is put back for the caller's own loop.
void dispatch_waiting_messages(int limit = -1);

// Waits `milliseconds` while handling messages; returns early (true) as soon
// as `stop` answers true, which it is asked after every message. A quit
// request ends the wait early too (false) and stays queued.
bool wait_with_messages(DWORD milliseconds, bool (*stop)() = nullptr);

// One message through the dialog manager of the nearest dialog it belongs
// to, else translated and dispatched.
void handle_message(MSG& msg);

}  // namespace ui

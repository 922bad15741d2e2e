// Event waits that dispatch the calling thread's window messages.
#include "transfer/message_wait.h"

namespace lk {
namespace {

// Dispatches every queued message; returns true when one was WM_QUIT.
bool dispatch_queued(WPARAM& quit_code) {
  bool quit = false;
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      quit = true;
      quit_code = msg.wParam;
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return quit;
}

}  // namespace

DWORD wait_pumping_messages(HANDLE event, DWORD timeout_ms) {
  bool quit = false;
  WPARAM quit_code = 0;
  DWORD result;
  for (;;) {
    result = MsgWaitForMultipleObjects(1, &event, FALSE, timeout_ms, QS_ALLINPUT);
    if (result != WAIT_OBJECT_0 + 1) break;
    quit = dispatch_queued(quit_code) || quit;
  }
  DWORD error = GetLastError();
  if (quit) PostQuitMessage(int(quit_code));
  SetLastError(error);
  return result == WAIT_OBJECT_0 || result == WAIT_TIMEOUT ? result : WAIT_FAILED;
}

}  // namespace lk

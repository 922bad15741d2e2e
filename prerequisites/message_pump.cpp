// One pump for the installation loop, the installer's progress handler and
// the dialog's progress updates.
#include "prerequisites/message_pump.h"

namespace prq {

void pump_waiting_messages(HWND dialog, const volatile bool* stop) {
  MSG msg;
  bool quit = false;
  WPARAM quit_code = 0;
  while (!(stop && *stop) && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      quit = true;
      quit_code = msg.wParam;
      continue;
    }
    if (dialog && IsWindow(dialog) && IsDialogMessageW(dialog, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  if (quit) PostQuitMessage(int(quit_code));
}

}  // namespace prq

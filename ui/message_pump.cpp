// The message handling of the run's waits.
#include "ui/message_pump.h"

namespace ui {

namespace {

// The nearest dialog the window belongs to: for a control of a wizard page
// the page itself (a child dialog of the frame), so that Enter and Escape
// reach the page's own buttons.
HWND dialog_of(HWND window) {
  for (HWND w = window; w; w = GetParent(w)) {
    wchar_t name[16] = L"";
    if (GetClassNameW(w, name, 16) && lstrcmpW(name, L"#32770") == 0) return w;
    if (!(GetWindowLongW(w, GWL_STYLE) & WS_CHILD)) break;
  }
  return nullptr;
}

}  // namespace

void handle_message(MSG& msg) {
  HWND dialog = msg.hwnd ? dialog_of(msg.hwnd) : nullptr;
  if (dialog && IsDialogMessageW(dialog, &msg)) return;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

void dispatch_waiting_messages(int limit) {
  MSG msg;
  for (int n = 0; (limit < 0 || n < limit) && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++n) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(int(msg.wParam));
      return;
    }
    handle_message(msg);
  }
}

bool wait_with_messages(DWORD milliseconds, bool (*stop)()) {
  const ULONGLONG start = GetTickCount64();
  for (;;) {
    if (stop && stop()) return true;
    ULONGLONG spent = GetTickCount64() - start;
    if (spent >= milliseconds) return false;
    DWORD result = MsgWaitForMultipleObjectsEx(0, nullptr, DWORD(milliseconds - spent), QS_ALLINPUT,
                                               MWMO_INPUTAVAILABLE);
    if (result == WAIT_TIMEOUT) continue;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        // A quit request ends the wait; it stays for the caller's own loop.
        PostQuitMessage(int(msg.wParam));
        return stop && stop();
      }
      handle_message(msg);
      if (stop && stop()) return true;
    }
  }
}

}  // namespace ui

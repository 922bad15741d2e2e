// lkgui_hook.dll: runs inside the process of a window the GUI driver reads.
// Its call-window-procedure hook answers the driver's font request (see
// lkgui_font.h): Wine answers WM_GETFONT from another process with no font,
// so the question is asked here, inside the window's own thread.
#include <windows.h>

#include "tests/tools/lkgui_font.h"

namespace {

void answer(HWND window) {
  HANDLE block = OpenFileMappingW(FILE_MAP_WRITE, FALSE, lkgui::kFontBlockName);
  if (!block) return;
  auto* req = static_cast<lkgui::font_request*>(MapViewOfFile(block, FILE_MAP_WRITE, 0, 0, 0));
  if (req && req->window == window) {
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    req->has_font = font && GetObjectW(font, sizeof req->font, &req->font) ? 1 : 0;
    HDC screen = GetDC(nullptr);
    req->pixels_per_inch = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    InterlockedExchange(&req->answered, 1);
  }
  if (req) UnmapViewOfFile(req);
  CloseHandle(block);
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK lkgui_font_hook(int code, WPARAM wp, LPARAM lp) {
  static const UINT question = RegisterWindowMessageW(lkgui::kFontQuestion);
  const CWPSTRUCT* msg = reinterpret_cast<const CWPSTRUCT*>(lp);
  if (code == HC_ACTION && question && msg->message == question) answer(msg->hwnd);
  return CallNextHookEx(nullptr, code, wp, lp);
}

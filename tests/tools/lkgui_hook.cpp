// lkgui_hook.dll: runs inside the process of a window the GUI driver reads.
// Its call-window-procedure-return hook answers the driver's font request
// (see lkgui_font.h) from the window's own WM_GETFONT result.
#include <windows.h>

#include "tests/tools/lkgui_font.h"

extern "C" __declspec(dllexport) LRESULT CALLBACK lkgui_font_hook(int code, WPARAM wp, LPARAM lp) {
  const CWPRETSTRUCT* msg = reinterpret_cast<const CWPRETSTRUCT*>(lp);
  if (code == HC_ACTION && msg->message == WM_GETFONT) {
    HANDLE block = OpenFileMappingW(FILE_MAP_WRITE, FALSE, lkgui::kFontBlockName);
    if (block) {
      auto* req = static_cast<lkgui::font_request*>(MapViewOfFile(block, FILE_MAP_WRITE, 0, 0, 0));
      if (req && req->window == msg->hwnd) {
        HFONT font = reinterpret_cast<HFONT>(msg->lResult);
        req->has_font = font && GetObjectW(font, sizeof req->font, &req->font) ? 1 : 0;
        HDC screen = GetDC(nullptr);
        req->pixels_per_inch = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
        InterlockedExchange(&req->answered, 1);
      }
      if (req) UnmapViewOfFile(req);
      CloseHandle(block);
    }
  }
  return CallNextHookEx(nullptr, code, wp, lp);
}

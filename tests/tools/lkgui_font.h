// The font of another process's window. A font handle means nothing outside
// its process, so lkgui_hook.dll is hooked into the window's thread: asked
// by the registered message kFontQuestion, it reads the window's font and
// the screen's pixels per inch there and leaves them in a named shared
// block that the driver reads.
#pragma once
#include <windows.h>

namespace lkgui {

struct font_request {
  HWND window;        // the control asked about
  LONG answered;      // set to 1 by the hook
  LONG has_font;      // 0: the control uses the system font
  LONG pixels_per_inch;
  LOGFONTW font;
};

const wchar_t kFontBlockName[] = L"Local\\lkgui-font-request";
const wchar_t kFontQuestion[] = L"lkgui-font-question";

}  // namespace lkgui

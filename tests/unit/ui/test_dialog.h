// Dialogs for the picture and skin tests, built from a template in memory:
// a list of controls with class, text, id, style and place in dialog units.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace test_dialog {

struct control {
  const wchar_t* class_name;  // "Button", "Static", "msctls_progress32", ...
  std::wstring text;
  int id;
  DWORD style;  // WS_CHILD | WS_VISIBLE are added
  short x, y, cx, cy;
};

inline void put(std::vector<WORD>& t, const std::wstring& s) {
  t.insert(t.end(), s.begin(), s.end());
  t.push_back(0);
}

inline void align(std::vector<WORD>& t) {
  if (t.size() % 2) t.push_back(0);
}

inline INT_PTR CALLBACK quiet_procedure(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// One visible top-level window for the whole test program that holds the
// dialogs as children (as the wizard frame holds its pages): Wine waits two
// seconds for a window manager whenever a top-level window goes.
inline HWND host() {
  static HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 900, 700, nullptr, nullptr,
                                       GetModuleHandleW(nullptr), nullptr);
  return window;
}

// A visible modeless child dialog of cx × cy units in Tahoma 8, or null.
inline HWND create(short cx, short cy, const std::vector<control>& controls, DLGPROC procedure = quiet_procedure,
                   DWORD ex_style = 0) {
  std::vector<WORD> t;
  const DWORD style = DS_SETFONT | DS_CONTROL | WS_CHILD | WS_VISIBLE;
  t.push_back(LOWORD(style));
  t.push_back(HIWORD(style));
  t.push_back(LOWORD(ex_style));
  t.push_back(HIWORD(ex_style));
  t.push_back(WORD(controls.size()));
  for (short v : {short(10), short(10), cx, cy}) t.push_back(WORD(v));
  t.push_back(0);  // menu
  t.push_back(0);  // class
  put(t, L"skin test");
  t.push_back(8);
  put(t, L"Tahoma");
  for (const control& c : controls) {
    align(t);
    const DWORD s = c.style | WS_CHILD | WS_VISIBLE;
    t.push_back(LOWORD(s));
    t.push_back(HIWORD(s));
    t.push_back(0);
    t.push_back(0);
    for (short v : {c.x, c.y, c.cx, c.cy}) t.push_back(WORD(v));
    t.push_back(WORD(c.id));
    put(t, c.class_name);
    put(t, c.text);
    t.push_back(0);  // no creation data
  }
  HWND dialog = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<DLGTEMPLATE*>(t.data()), host(),
                                           procedure, 0);
  if (dialog) UpdateWindow(dialog);
  return dialog;
}

// Lets the dialogs paint.
inline void pump() {
  MSG msg;
  for (int round = 0; round < 3; ++round) {
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    Sleep(20);
  }
}

inline RECT rect_in(HWND dialog, HWND child) {
  RECT r;
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

}  // namespace test_dialog

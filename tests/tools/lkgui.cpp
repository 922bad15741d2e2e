// GUI driver for end-to-end tests: lists top-level windows and their
// controls, waits for a window, clicks a button, sets a control's text.
//
//   lkgui list
//   lkgui wait <title-part> <timeout-ms>
//   lkgui click <title-part> <control text or #id>
//   lkgui settext <title-part> <#id> <text>
//   lkgui close <title-part>
// Output is UTF-8, one tab-separated line per window or control.
#include <windows.h>

#include "tests/tools/tool_text.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::wstring text_of(HWND h) {
  wchar_t buf[1024] = L"";
  SendMessageTimeoutW(h, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buf), SMTO_ABORTIFHUNG, 2000, nullptr);
  return buf;
}
std::wstring class_of(HWND h) {
  wchar_t buf[256] = L"";
  GetClassNameW(h, buf, 256);
  return buf;
}

void print(const char* kind, HWND h) {
  RECT r = {};
  GetWindowRect(h, &r);
  DWORD pid = 0;
  GetWindowThreadProcessId(h, &pid);
  printf("%s\t%p\t%lu\t%d\t%s\t%s\t%ld,%ld,%ld,%ld\t%d\t%d\n", kind, (void*)h, pid, GetDlgCtrlID(h),
         utf8_field(class_of(h)).c_str(), utf8_field(text_of(h)).c_str(), r.left, r.top, r.right, r.bottom,
         IsWindowEnabled(h) ? 1 : 0, IsWindowVisible(h) ? 1 : 0);
}

BOOL CALLBACK collect_visible(HWND h, LPARAM lp) {
  if (IsWindowVisible(h)) reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
  return TRUE;
}
BOOL CALLBACK collect_all(HWND h, LPARAM lp) {
  reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
  return TRUE;
}

std::vector<HWND> top_windows() {
  std::vector<HWND> out;
  EnumWindows(collect_visible, reinterpret_cast<LPARAM>(&out));
  return out;
}

std::vector<HWND> children(HWND parent) {
  std::vector<HWND> out;
  EnumChildWindows(parent, collect_all, reinterpret_cast<LPARAM>(&out));
  return out;
}

HWND find_top(const wchar_t* part) {
  for (HWND h : top_windows())
    if (text_of(h).find(part) != std::wstring::npos) return h;
  return nullptr;
}

HWND find_control(HWND top, const wchar_t* what) {
  bool by_id = what[0] == L'#';
  int id = by_id ? _wtoi(what + 1) : 0;
  for (HWND c : children(top)) {
    if (by_id ? GetDlgCtrlID(c) == id : text_of(c) == what) return c;
    // Buttons carry an accelerator '&' in their text.
    std::wstring t = text_of(c);
    std::wstring plain;
    for (wchar_t ch : t)
      if (ch != L'&') plain += ch;
    if (!by_id && plain == what) return c;
  }
  return nullptr;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  std::wstring cmd = argv[1];
  if (cmd == L"list") {
    for (HWND h : top_windows()) {
      print("window", h);
      for (HWND c : children(h)) print("control", c);
    }
    return 0;
  }
  if (cmd == L"wait" && argc >= 4) {
    DWORD limit = wcstoul(argv[3], nullptr, 10), start = GetTickCount();
    while (GetTickCount() - start < limit) {
      if (HWND h = find_top(argv[2])) { print("window", h); return 0; }
      Sleep(50);
    }
    return 1;
  }
  HWND top = argc >= 3 ? find_top(argv[2]) : nullptr;
  if (!top) { fprintf(stderr, "no window\n"); return 1; }
  if (cmd == L"close") { PostMessageW(top, WM_CLOSE, 0, 0); return 0; }
  if (cmd == L"click" && argc >= 4) {
    HWND c = find_control(top, argv[3]);
    if (!c) { fprintf(stderr, "no control\n"); return 1; }
    PostMessageW(c, BM_CLICK, 0, 0);
    return 0;
  }
  if (cmd == L"settext" && argc >= 5) {
    HWND c = find_control(top, argv[3]);
    if (!c) { fprintf(stderr, "no control\n"); return 1; }
    SendMessageW(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(argv[4]));
    return 0;
  }
  return 2;
}

// GUI driver for end-to-end tests: finds windows, drives them with real
// keyboard input or button clicks, and reads their state back.
//
//   lkgui list [WINDOW]                      windows and all their controls
//   lkgui wait WINDOW MS | waitgone WINDOW MS
//   lkgui waittext WINDOW TEXT MS | waitnotext WINDOW TEXT MS
//   lkgui keys WINDOW WORD...                e.g. tab shift+tab alt+n space "text:abc"
//                                            hold:space ... release:space
//   lkgui click WINDOW CONTROL | settext WINDOW CONTROL TEXT | close WINDOW
//   lkgui state WINDOW CONTROL | rows WINDOW CONTROL | progress WINDOW CONTROL
//   lkgui focus [WINDOW] | foreground
//   lkgui paint [WINDOW]                     repaint now (all visible windows without WINDOW)
//   lkgui watchprogress WINDOW CONTROL MS    each new position of a bar with the
//                                            milliseconds since the first one,
//                                            until its window goes (or MS pass)
// WINDOW is part of a visible top-level window's title (the topmost match),
// "@" for the foreground window, or a handle "0x...". CONTROL is "#id" or
// the control's text (the '&' of a mnemonic may be left out); visible
// controls are preferred. Output is UTF-8, one tab-separated line each (see
// lkgui_query.h). Exit code 0 on success, 1 when not found or timed out.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "tests/tools/lkgui_input.h"
#include "tests/tools/lkgui_query.h"

using namespace lkgui;

namespace {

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

HWND find_top(const wchar_t* what) {
  if (wcscmp(what, L"@") == 0) return GetForegroundWindow();
  if (wcsncmp(what, L"0x", 2) == 0) {
    HWND h = reinterpret_cast<HWND>(static_cast<UINT_PTR>(wcstoul(what + 2, nullptr, 16)));
    return IsWindow(h) ? h : nullptr;
  }
  for (HWND h : top_windows())
    if (text_of(h).find(what) != std::wstring::npos) return h;
  return nullptr;
}

std::wstring without_ampersands(const std::wstring& t) {
  std::wstring plain;
  for (wchar_t ch : t)
    if (ch != L'&') plain += ch;
  return plain;
}

bool control_matches(HWND c, const wchar_t* what) {
  if (what[0] == L'#') return GetDlgCtrlID(c) == _wtoi(what + 1);
  std::wstring t = text_of(c);
  return t == what || without_ampersands(t) == what;
}

HWND find_control(HWND top, const wchar_t* what) {
  HWND hidden = nullptr;
  for (HWND c : children(top)) {
    if (!control_matches(c, what)) continue;
    if (IsWindowVisible(c)) return c;
    if (!hidden) hidden = c;
  }
  return hidden;
}

// True when the window (or one of its visible controls) shows `text`.
bool shows_text(HWND top, const wchar_t* text) {
  if (text_of(top).find(text) != std::wstring::npos) return true;
  for (HWND c : children(top))
    if (IsWindowVisible(c) && text_of(c).find(text) != std::wstring::npos) return true;
  return false;
}

void print_line(const std::string& line) { printf("%s\n", line.c_str()); }

void print_window(HWND h) {
  print_line(describe("window", h));
  for (HWND c : children(h)) print_line(describe("control", c));
}

// Polls `done` every 50 ms for at most `limit` ms.
template <class Done>
bool wait_until(const wchar_t* limit, Done done) {
  DWORD ms = wcstoul(limit, nullptr, 10), start = GetTickCount();
  for (;;) {
    if (done()) return true;
    if (GetTickCount() - start >= ms) return false;
    Sleep(50);
  }
}

int fail(const char* what) {
  fprintf(stderr, "%s\n", what);
  return 1;
}

int waits(const std::wstring& cmd, int argc, wchar_t** argv) {
  if (cmd == L"wait" && argc >= 4) {
    HWND found = nullptr;
    if (!wait_until(argv[3], [&] { return (found = find_top(argv[2])) != nullptr; })) return fail("no window");
    print_line(describe("window", found));
    return 0;
  }
  if (cmd == L"waitgone" && argc >= 4)
    return wait_until(argv[3], [&] { return find_top(argv[2]) == nullptr; }) ? 0 : fail("window still there");
  if ((cmd == L"waittext" || cmd == L"waitnotext") && argc >= 5) {
    bool want = cmd == L"waittext";
    bool ok = wait_until(argv[4], [&] {
      HWND top = find_top(argv[2]);
      return (top && shows_text(top, argv[3])) == want;
    });
    return ok ? 0 : fail(want ? "text not shown" : "text still shown");
  }
  return 2;
}

int on_control(const std::wstring& cmd, HWND top, int argc, wchar_t** argv) {
  HWND c = find_control(top, argv[3]);
  if (!c) return fail("no control");
  if (cmd == L"click") {
    PostMessageW(c, BM_CLICK, 0, 0);
    return 0;
  }
  if (cmd == L"settext" && argc >= 5) {
    SendMessageW(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(argv[4]));
    return 0;
  }
  if (cmd == L"state") {
    print_line(describe("control", c));
    return 0;
  }
  if (cmd == L"rows") {
    std::vector<std::string> lines;
    if (!describe_rows(c, &lines)) return fail("not a list");
    for (const auto& l : lines) print_line(l);
    return 0;
  }
  if (cmd == L"progress") {
    print_line(describe_progress(c));
    return 0;
  }
  return 2;
}

// Samples a progress bar as fast as its thread answers, from the window's
// appearance until it goes, and prints each new position in order.
int watch_progress(int argc, wchar_t** argv) {
  if (argc < 5) return 2;
  const DWORD limit = wcstoul(argv[4], nullptr, 10), start = GetTickCount();
  HWND top = nullptr, bar = nullptr;
  long last = -1;
  DWORD first = 0;
  while (GetTickCount() - start < limit) {
    if (!top) {
      top = find_top(argv[2]);
      bar = top ? find_control(top, argv[3]) : nullptr;
      if (!bar) top = nullptr;
      if (!top) Sleep(5);
      continue;
    }
    if (!IsWindow(bar)) {
      printf("gone\t%lu\n", GetTickCount() - first);
      return 0;
    }
    DWORD_PTR position = 0;
    if (!SendMessageTimeoutW(bar, PBM_GETPOS, 0, 0, SMTO_ABORTIFHUNG, 1000, &position)) continue;
    if (long(position) != last) {
      if (last < 0) first = GetTickCount();
      printf("progress\t%ld\t%lu\n", last = long(position), GetTickCount() - first);
      fflush(stdout);
    }
    Sleep(1);
  }
  return fail(top ? "window still there" : "no window");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  std::wstring cmd = argv[1];
  if (cmd == L"list") {
    if (argc >= 3) {
      HWND top = find_top(argv[2]);
      if (!top) return fail("no window");
      print_window(top);
      return 0;
    }
    for (HWND h : top_windows()) print_window(h);
    return 0;
  }
  if (cmd == L"paint") {
    // A screenshot must not catch a window its thread has not painted yet:
    // RDW_UPDATENOW has the owning thread paint before the call returns.
    std::vector<HWND> targets = argc >= 3 ? std::vector<HWND>{find_top(argv[2])} : top_windows();
    for (HWND h : targets)
      if (h) RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    return 0;
  }
  if (cmd == L"foreground") {
    HWND h = GetForegroundWindow();
    if (!h) return fail("no foreground window");
    print_line(describe("window", h));
    return 0;
  }
  if (cmd.compare(0, 4, L"wait") == 0) return waits(cmd, argc, argv);
  if (cmd == L"watchprogress") return watch_progress(argc, argv);
  HWND top = argc >= 3 ? find_top(argv[2]) : nullptr;
  if (cmd == L"focus") {
    HWND f = focus_of(top);
    if (!f) return fail("no focus");
    print_line(describe("control", f));
    return 0;
  }
  if (!top) return fail("no window");
  if (cmd == L"close") {
    PostMessageW(top, WM_CLOSE, 0, 0);
    return 0;
  }
  if (cmd == L"keys") {
    if (wcscmp(argv[2], L"@") != 0 && !bring_to_foreground(top)) return fail("window did not come to the foreground");
    std::wstring unknown = send_keys(top, std::vector<std::wstring>(argv + 3, argv + argc));
    if (!unknown.empty()) return fail("unknown key word");
    return 0;
  }
  if (argc >= 4) return on_control(cmd, top, argc, argv);
  return 2;
}

// Key words into SendInput events. Posted WM_KEYDOWN messages are not
// used: they bypass the keyboard state, so a dialog would never see Shift
// held for Shift+Tab, and Alt+letter would not become WM_SYSCHAR.
#include "tests/tools/lkgui_input.h"

#include <cwctype>

namespace lkgui {
namespace {

struct named_key {
  const wchar_t* name;
  WORD vk;
  bool extended;
};

const named_key kNamedKeys[] = {
    {L"tab", VK_TAB, false},        {L"enter", VK_RETURN, false},  {L"return", VK_RETURN, false},
    {L"escape", VK_ESCAPE, false},  {L"esc", VK_ESCAPE, false},    {L"space", VK_SPACE, false},
    {L"backspace", VK_BACK, false}, {L"delete", VK_DELETE, true},  {L"insert", VK_INSERT, true},
    {L"up", VK_UP, true},           {L"down", VK_DOWN, true},      {L"left", VK_LEFT, true},
    {L"right", VK_RIGHT, true},     {L"home", VK_HOME, true},      {L"end", VK_END, true},
    {L"pgup", VK_PRIOR, true},      {L"pgdn", VK_NEXT, true},      {L"f1", VK_F1, false},
    {L"f4", VK_F4, false},          {L"f10", VK_F10, false},
};

INPUT key_input(WORD vk, bool extended, bool up) {
  INPUT in = {};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = WORD(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = (extended ? KEYEVENTF_EXTENDEDKEY : 0) | (up ? KEYEVENTF_KEYUP : 0);
  return in;
}

INPUT unicode_input(wchar_t ch, bool up) {
  INPUT in = {};
  in.type = INPUT_KEYBOARD;
  in.ki.wScan = ch;
  in.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
  return in;
}

bool lookup_key(const std::wstring& name, WORD* vk, bool* extended) {
  for (const auto& k : kNamedKeys)
    if (name == k.name) {
      *vk = k.vk;
      *extended = k.extended;
      return true;
    }
  // A single letter or digit is its own virtual key (upper case).
  if (name.size() == 1 && (std::iswalnum(name[0]) && name[0] < 128)) {
    *vk = WORD(std::towupper(name[0]));
    *extended = false;
    return true;
  }
  return false;
}

std::wstring lower(std::wstring s) {
  for (auto& c : s) c = wchar_t(std::towlower(c));
  return s;
}

}  // namespace

bool key_events(const std::wstring& word, std::vector<INPUT>* events) {
  if (word.compare(0, 5, L"text:") == 0) {
    // Typed text arrives as characters (VK_PACKET), whatever the keyboard layout.
    for (wchar_t ch : word.substr(5)) {
      events->push_back(unicode_input(ch, false));
      events->push_back(unicode_input(ch, true));
    }
    return true;
  }
  std::wstring w = lower(word);
  // "hold:KEY" presses a key and leaves it down, "release:KEY" lets it go:
  // what a control shows while pressed can be looked at in between.
  const bool hold = w.compare(0, 5, L"hold:") == 0, release = w.compare(0, 8, L"release:") == 0;
  if (hold || release) {
    WORD vk = 0;
    bool extended = false;
    if (!lookup_key(w.substr(hold ? 5 : 8), &vk, &extended)) return false;
    events->push_back(key_input(vk, extended, release));
    return true;
  }
  std::vector<WORD> modifiers;
  size_t plus;
  while ((plus = w.find(L'+')) != std::wstring::npos && plus + 1 < w.size()) {
    std::wstring m = w.substr(0, plus);
    if (m == L"shift") modifiers.push_back(VK_SHIFT);
    else if (m == L"ctrl") modifiers.push_back(VK_CONTROL);
    else if (m == L"alt") modifiers.push_back(VK_MENU);
    else return false;
    w = w.substr(plus + 1);
  }
  WORD vk = 0;
  bool extended = false;
  if (!lookup_key(w, &vk, &extended)) return false;
  for (WORD m : modifiers) events->push_back(key_input(m, false, false));
  events->push_back(key_input(vk, extended, false));
  events->push_back(key_input(vk, extended, true));
  for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) events->push_back(key_input(*it, false, true));
  return true;
}

bool bring_to_foreground(HWND top) {
  HWND root = GetAncestor(top, GA_ROOT);
  if (!root) return false;
  for (int i = 0; i < 60; ++i) {
    if (GetForegroundWindow() == root) return true;
    SetForegroundWindow(root);
    Sleep(50);
  }
  return GetForegroundWindow() == root;
}

std::wstring send_keys(HWND top, const std::vector<std::wstring>& words) {
  for (const auto& word : words) {
    std::vector<INPUT> events;
    if (!key_events(word, &events)) return word;
    SendInput(UINT(events.size()), events.data(), sizeof(INPUT));
    // SendInput only queues the events. Two round trips through the
    // target's message loop let it fetch and handle them before the next
    // word (or the caller's reading of the state) follows.
    for (int round = 0; round < 2 && top; ++round)
      SendMessageTimeoutW(top, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, nullptr);
    Sleep(30);
  }
  return L"";
}

}  // namespace lkgui

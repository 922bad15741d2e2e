// Keyboard input of the GUI driver: key words ("tab", "shift+tab",
// "alt+n", "text:Hello") turned into real input events. Keys go through
// SendInput, so the target's own message loop sees them as a user's
// (dialog navigation, mnemonics and the Shift state all work).
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace lkgui {

// One key word into input events (key down/up pairs, modifiers around
// them). Returns false and leaves `events` unchanged for an unknown word.
bool key_events(const std::wstring& word, std::vector<INPUT>* events);

// Makes `top` the foreground window, waiting up to 3 s for it to become
// so; false when it never did.
bool bring_to_foreground(HWND top);

// Sends the words one by one to the focus of the foreground window and,
// after each, lets `top`'s thread handle what it got. Returns the first
// unknown word, or an empty string when all were sent.
std::wstring send_keys(HWND top, const std::vector<std::wstring>& words);

}  // namespace lkgui

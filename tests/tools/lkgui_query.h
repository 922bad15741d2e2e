// State of another process's windows as the GUI driver reports it: one
// tab-separated line per window or control, list rows with their
// selection, a progress bar's position and range.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace lkgui {

std::wstring text_of(HWND h);
std::wstring class_of(HWND h);

// kind, handle, process id, control id, class, text, window rectangle
// "l,t,r,b", enabled, visible, checked (-1 when not a check/radio button),
// style, extended style, font face, font size in points (0 without a font),
// focused, parent handle, client size "w,h".
std::string describe(const char* kind, HWND h);

// Rows of a list box, combo box or list view: "row", index, selected, item
// data, then the texts of its columns. False when `h` is none of them or
// its process cannot be read.
bool describe_rows(HWND h, std::vector<std::string>* lines);

// "progress", position, low, high of a progress bar.
std::string describe_progress(HWND h);

// The window with the keyboard focus in `h`'s thread (or in the foreground
// thread when `h` is null); null when there is none.
HWND focus_of(HWND h);

}  // namespace lkgui

// Placing the launcher's windows: centered against a window, the parent's
// client area or the screen, kept inside the work area.
#pragma once
#include <windows.h>

namespace ui {

// Centers `window` on `reference` (null: a child on its parent's client
// area, a top-level window on the screen), moved back inside the bounds (the
// parent's client area, or the work area of the monitor) where it would
// cross them. Size, activation and z-order stay.
void center_window(HWND window, HWND reference = nullptr);

}  // namespace ui

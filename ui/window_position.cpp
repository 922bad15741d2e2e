// center_window and the bottom-right corner.
#include "ui/window_position.h"

namespace ui {
namespace {

// Places a window centered on a reference and pushes it back inside its bounds. center_window
// first brings the window, reference and bounds into one coordinate system, the parent's client
// area for a child and the screen otherwise; centered then solves each axis separately.
// work_area_of gives the bounds of a window without a parent, falling back to the primary screen
// when the monitor's data cannot be read.
RECT work_area_of(HWND window) {
  MONITORINFO info = {};
  info.cbSize = sizeof(info);
  RECT area = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info)) area = info.rcWork;
  return area;
}

// Start of a span of `size` centered on [ref_from, ref_to), kept in [from, to).
LONG centered(LONG ref_from, LONG ref_to, LONG size, LONG from, LONG to) {
  // With a reference of 900 to 1100, a size of 300 and bounds of 0 to 1024, the start is 1000 -
  // 150 = 850; the end at 1150 crosses 1024, so 724 is returned.
  LONG start = (ref_from + ref_to) / 2 - size / 2;
  if (start < from) return from;
  if (start + size > to) return to - size;
  return start;
}

}  // namespace

void center_window(HWND window, HWND reference) {
  RECT own = {}, ref = {}, bounds = {};
  GetWindowRect(window, &own);
  // GetParent returns the owner for an owned top-level window, so the style is tested first.
  HWND parent = (GetWindowLongW(window, GWL_STYLE) & WS_CHILD) ? GetParent(window) : nullptr;
  if (parent) {
    // Child windows move in their parent's client coordinates.
    GetClientRect(parent, &bounds);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&own), 2);
    ref = bounds;
    if (reference) {
      GetWindowRect(reference, &ref);
      MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&ref), 2);
    }
  } else {
    bounds = work_area_of(window);
    ref = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (reference) GetWindowRect(reference, &ref);
  }
  const LONG width = own.right - own.left, height = own.bottom - own.top;
  const LONG x = centered(ref.left, ref.right, width, bounds.left, bounds.right);
  const LONG y = centered(ref.top, ref.bottom, height, bounds.top, bounds.bottom);
  SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace ui

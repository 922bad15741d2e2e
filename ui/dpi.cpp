// Shcore exists from Windows 8.1 on; it is loaded from the system folder and
// only looked up here, so older systems take the screen's logical pixels.
#include "ui/dpi.h"

#include <windows.h>

#include "foundation/library_loader.h"
#include "foundation/scoped_handles.h"

namespace ui {

namespace {

int measure_dpi() {
  static lk::late_bound_library shcore("shcore.dll");
  typedef HRESULT(WINAPI * dpi_for_monitor_fn)(HMONITOR, int, UINT*, UINT*);
  if (auto dpi_for_monitor = shcore.function_as<dpi_for_monitor_fn>("GetDpiForMonitor")) {
    UINT x = 0, y = 0;
    const int effective_dpi = 0;
    HMONITOR monitor = MonitorFromPoint(POINT{1, 1}, MONITOR_DEFAULTTONEAREST);
    return SUCCEEDED(dpi_for_monitor(monitor, effective_dpi, &x, &y)) && x ? int(x) : 96;
  }
  lk::scoped_window_dc screen(nullptr);
  return screen.get() ? GetDeviceCaps(screen.get(), LOGPIXELSX) : 96;
}

}  // namespace

int dpi_percent() {
  static const int percent = MulDiv(measure_dpi(), 100, 96);
  return percent;
}

}  // namespace ui

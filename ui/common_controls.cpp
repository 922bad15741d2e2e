// One-time registration of the common control classes, on the way to the
// first window.
#include "ui/common_controls.h"

#include <windows.h>
#include <commctrl.h>

namespace lk {

bool ensure_common_controls() {
  static const bool registered = [] {
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES | ICC_PROGRESS_CLASS | ICC_LISTVIEW_CLASSES};
    return InitCommonControlsEx(&icc) != FALSE;
  }();
  return registered;
}

}  // namespace lk

// The process-wide cancel-requested flag: raised by the dialogs, read by
// the run and by the prerequisite host. Main thread only.
#pragma once

namespace ui {
bool cancel_requested();
void set_cancel_requested(bool requested);
}  // namespace ui

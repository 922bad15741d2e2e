// The initialization dialog's window and its procedure.
#include "ui/init_dialog.h"

#include <windows.h>
#include <commctrl.h>

#include "ui/message_box.h"
#include "resources/ui_ids.h"
#include "ui/cancel_request.h"
#include "ui/dialog.h"
#include "ui/string_table.h"
#include "ui/splash.h"

namespace ui {

// Shows start-up progress in a dialog whose object pointer travels through the creation parameter
// into DWLP_USER, where the static procedure finds it again. The window is created on the first
// show and reused later; while window_ is null, the setters leave the screen alone. Cancel does
// not close the dialog, it only raises the request through set_cancel_requested. position_
// outlives the window, so a window made later starts at the progress already reached.
std::int32_t init_dialog::show() {
  if (!window_) {
    window_ = create_dialog(settings_, IDD_INIT_DIALOG, nullptr, procedure, reinterpret_cast<LPARAM>(this));
    if (!window_) return settings_.quiet() ? 0 : last_window_error();
  }
  place_beside_splash(window_);
  ShowWindow(window_, SW_SHOWNORMAL);
  SetForegroundWindow(window_);
  return 0;
}

void init_dialog::destroy_window() {
  // The null test lets the destructor run after an explicit call. DestroyWindow sends WM_DESTROY
  // before it returns, so the procedure clears window_ as well.
  if (window_) DestroyWindow(window_);
  window_ = nullptr;
}

bool init_dialog::set_progress(int position) {
  if (position <= position_) return false;
  position_ = position;
  show_position(position);
  return true;
}

// Moves the bar without recording the position. A value sent only through here is not restored by
// on_init and does not hold back a later set_progress.
void init_dialog::show_position(int position) {
  if (window_) SendDlgItemMessageW(window_, IDC_PROGRESS_BAR, PBM_SETPOS, WPARAM(position), 0);
}

void init_dialog::set_status(const stringx& text) {
  if (window_) SetDlgItemTextW(window_, IDC_STATUS_TEXT, text.c_str());
}

void init_dialog::enable_buttons(bool enable) {
  if (!window_) return;
  EnableWindow(GetDlgItem(window_, IDCANCEL), enable);
  EnableWindow(GetDlgItem(window_, IDC_PAGE_CANCEL), enable);  // Help, where a skin adds one
}

// The button itself holds the state, so there is no separate flag to keep in step with
// enable_buttons.
bool init_dialog::cancel_enabled() const { return window_ && IsWindowEnabled(GetDlgItem(window_, IDCANCEL)); }

void init_dialog::on_init(HWND window) {
  // WM_INITDIALOG arrives before create_dialog has returned to show, so window_ must be set here
  // for enable_buttons below to have any effect.
  window_ = window;
  SetWindowTextW(window, setup_title(settings_).c_str());
  SetDlgItemTextW(window, IDC_STATUS_TEXT, load_string_format(settings_, IDS_PREPARING, settings_.product_name.c_str()).c_str());
  SetDlgItemTextW(window, IDCANCEL, load_string(settings_, IDS_CANCEL).c_str());
  SendDlgItemMessageW(window, IDC_PROGRESS_BAR, PBM_SETRANGE32, 0, 100);
  SendDlgItemMessageW(window, IDC_PROGRESS_BAR, PBM_SETPOS, WPARAM(position_), 0);
  enable_buttons(false);
}

INT_PTR CALLBACK init_dialog::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(window, DWLP_USER, lparam);
    reinterpret_cast<init_dialog*>(lparam)->on_init(window);
    return TRUE;
  }
  auto* self = reinterpret_cast<init_dialog*>(GetWindowLongPtrW(window, DWLP_USER));
  // Some messages, such as WM_SETFONT, reach a dialog before WM_INITDIALOG, when no pointer has
  // been stored yet.
  if (!self) return FALSE;
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wparam) == IDCANCEL && self->cancel_enabled()) set_cancel_requested(true);
      return TRUE;
    // The system uses the low four bits of wparam itself, so they are masked off before the
    // comparison.
    case WM_SYSCOMMAND:
      // Closing while Cancel is disabled would cancel what cannot be cancelled now.
      if ((wparam & 0xFFF0) == SC_CLOSE && !self->cancel_enabled()) {
        // A dialog procedure hands back a message result through DWLP_MSGRESULT together with
        // TRUE. FALSE would let the default handling go on to close.
        SetWindowLongPtrW(window, DWLP_MSGRESULT, 0);
        return TRUE;
      }
      // With Cancel enabled, the default handling turns the close into an IDCANCEL command, so it
      // takes the same path as the button.
      return FALSE;
    case WM_DESTROY:
      self->window_ = nullptr;
      return FALSE;
  }
  return FALSE;
}

}  // namespace ui

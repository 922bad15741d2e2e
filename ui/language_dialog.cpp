// The language dialog's procedure.
#include "ui/language_dialog.h"

#include <windows.h>

#include "ui/message_box.h"
#include "resources/ui_ids.h"
#include "ui/dialog.h"
#include "ui/language_list.h"
#include "ui/string_table.h"

namespace ui {
namespace {

// Lets the user change one setting, ui_language, in a modal dialog. run_language_dialog passes the
// settings as the creation parameter, the procedure keeps the pointer in DWLP_USER, and OK writes
// the chosen id straight into them. The end codes 1 and 2 carry the outcome back, where they
// become 0 and the cancel result.
INT_PTR CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* s = reinterpret_cast<CSetupSettings*>(GetWindowLongPtrW(window, DWLP_USER));
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(window, DWLP_USER, lparam);
    s = reinterpret_cast<CSetupSettings*>(lparam);
    fill_language_control(GetDlgItem(window, IDC_LANGUAGE_COMBO), true, offered_languages(*s), s->ui_language);
    SetDlgItemTextW(window, IDOK, load_string(*s, IDS_OK).c_str());
    SetDlgItemTextW(window, IDCANCEL, load_string(*s, IDS_CANCEL).c_str());
    SetDlgItemTextW(window, IDC_LANGUAGE_TEXT, load_string(*s, IDS_LANGUAGE_SUBTITLE).c_str());
    SetWindowTextW(window, setup_title(*s).c_str());
    SetForegroundWindow(window);
    SetActiveWindow(window);
    return TRUE;
  }
  // The pointer is null until WM_INITDIALOG has stored it, so earlier messages are left to the
  // default handling.
  if (message != WM_COMMAND || !s) return FALSE;
  if (LOWORD(wparam) == IDOK) {
    HWND combo = GetDlgItem(window, IDC_LANGUAGE_COMBO);
    LRESULT at = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    // The id comes from the item's data because a sorted box does not keep the order of
    // offered_languages. Without a selection ui_language stays as it was.
    if (at != CB_ERR) s->ui_language = langid(SendMessageW(combo, CB_GETITEMDATA, WPARAM(at), 0));
    EndDialog(window, 1);
  } else if (LOWORD(wparam) == IDCANCEL) {
    EndDialog(window, 2);
  }
  return TRUE;
}

}  // namespace

std::int32_t run_language_dialog(CSetupSettings& settings) {
  INT_PTR end = run_dialog(settings, IDD_LANGUAGE_DIALOG, nullptr, procedure, reinterpret_cast<LPARAM>(&settings), 1);
  if (end == 1) return 0;
  if (end == 2) return std::int32_t(0x80042000u);
  // The codes 1 and 2 stay clear of 0 and -1, with which the Win32 modal dialog functions report
  // failure.
  return last_window_error();
}

}  // namespace ui

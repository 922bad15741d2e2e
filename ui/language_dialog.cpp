// The language dialog's procedure.
#include "ui/language_dialog.h"

#include <windows.h>

#include <cwchar>

#include "ui/message_box.h"
#include "resources/ui_ids.h"
#include "ui/dialog.h"
#include "ui/language_list.h"
#include "ui/string_table.h"

namespace ui {
namespace {

void fill(HWND window, const CSetupSettings& s) {
  HWND combo = GetDlgItem(window, IDC_LANGUAGE_COMBO);
  const std::vector<language_entry> entries = offered_languages(s);
  for (const auto& e : entries) {
    LRESULT at = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.name.c_str()));
    if (at >= 0) SendMessageW(combo, CB_SETITEMDATA, WPARAM(at), LPARAM(e.id));
  }
  const stringx current = current_language_name(entries, s.ui_language);
  LRESULT selected = 0;
  const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count && !current.empty(); ++i) {
    std::vector<wchar_t> text(size_t(SendMessageW(combo, CB_GETLBTEXTLEN, WPARAM(i), 0)) + 1);
    SendMessageW(combo, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text.data()));
    if (std::wcscmp(text.data(), current.c_str()) == 0) {
      selected = i;
      break;
    }
  }
  SendMessageW(combo, CB_SETCURSEL, WPARAM(selected), 0);
}

INT_PTR CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* s = reinterpret_cast<CSetupSettings*>(GetWindowLongPtrW(window, DWLP_USER));
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(window, DWLP_USER, lparam);
    s = reinterpret_cast<CSetupSettings*>(lparam);
    fill(window, *s);
    SetDlgItemTextW(window, IDOK, load_string(*s, IDS_OK).c_str());
    SetDlgItemTextW(window, IDCANCEL, load_string(*s, IDS_CANCEL).c_str());
    SetDlgItemTextW(window, IDC_LANGUAGE_TEXT, load_string(*s, IDS_LANGUAGE_SUBTITLE).c_str());
    SetWindowTextW(window, setup_title(*s).c_str());
    SetForegroundWindow(window);
    SetActiveWindow(window);
    return TRUE;
  }
  if (message != WM_COMMAND || !s) return FALSE;
  if (LOWORD(wparam) == IDOK) {
    HWND combo = GetDlgItem(window, IDC_LANGUAGE_COMBO);
    LRESULT at = SendMessageW(combo, CB_GETCURSEL, 0, 0);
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
  return last_window_error();
}

}  // namespace ui

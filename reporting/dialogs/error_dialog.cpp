// The error dialog's procedure.
#include "reporting/dialogs/error_dialog.h"

#include "foundation/process_launch.h"
#include "reporting/dialogs/error_report.h"
#include "reporting/dialogs/report_url.h"
#include "resources/ui_ids.h"
#include "ui/dialog.h"
#include "ui/message_box.h"
#include "ui/string_table.h"

namespace {

// Whether the details are shown; kept for the process like the dialog's
// last state.
bool g_details_expanded = false;

// The height the details add, 118 pixels at 96 DPI and as much more as the
// screen has (so the box is not cut off at 200 %).
int details_height(HWND window) {
  HDC dc = GetDC(window);
  int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
  if (dc) ReleaseDC(window, dc);
  return MulDiv(118, dpi > 0 ? dpi : 96, 96);
}

void label_detail_button(HWND window, const CSetupSettings& s) {
  const stringx label =
      stringx::formatted(L"%s%s", load_string(s, IDS_ERROR_DETAIL).c_str(), g_details_expanded ? L" <<" : L" >>");
  SetDlgItemTextW(window, IDC_ERROR_DETAIL, label.c_str());
}

// Grows or shrinks the window by the details' height, in place.
void show_details(HWND window, bool expanded) {
  RECT r = {};
  GetWindowRect(window, &r);
  const int delta = expanded ? details_height(window) : -details_height(window);
  SetWindowPos(window, nullptr, 0, 0, r.right - r.left, r.bottom - r.top + delta,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Out of sight, the box leaves the tab order too.
  ShowWindow(GetDlgItem(window, IDC_ERROR_DETAILS), expanded ? SW_SHOW : SW_HIDE);
  InvalidateRect(window, nullptr, TRUE);
}

stringx details_text(const error_dialog_facts& f) {
  const CSetupSettings& s = *f.settings;
  return stringx::formatted(L"%s\t%ld : 0x%x\r\n%s\r\n%s", load_string(s, IDS_ERROR_CODE).c_str(), long(f.result_code),
                            unsigned(f.first_error_code), load_string(s, IDS_ERROR_INFORMATION).c_str(),
                            f.error_info.c_str());
}

void on_init(HWND window, const error_dialog_facts& f) {
  const CSetupSettings& s = *f.settings;
  SendDlgItemMessageW(window, IDC_ERROR_ICON, STM_SETICON, WPARAM(LoadIconW(nullptr, IDI_HAND)), 0);
  SetWindowTextW(window, setup_title(s).c_str());
  const stringx code = error_code_text(f.result_code, f.first_error_code);
  SetDlgItemTextW(window, IDC_ERROR_LINE, load_string_format(s, IDS_ERROR_LINE, code.c_str()).c_str());
  if (f.error_text_override.empty())
    SetDlgItemTextW(window, IDC_ERROR_ADVICE, load_string_format(s, IDS_ERROR_ADVICE, vendor_text(s).c_str()).c_str());
  else
    SetDlgItemTextW(window, IDC_ERROR_ADVICE, f.error_text_override.c_str());
  SetDlgItemTextW(window, IDOK, load_string(s, IDS_OK).c_str());
  SetDlgItemTextW(window, IDC_ERROR_REPORT, load_string(s, IDS_ERROR_REPORT).c_str());
  label_detail_button(window, s);
  SetDlgItemTextW(window, IDC_ERROR_DETAILS, details_text(f).c_str());
  // The template opens collapsed; a dialog shown again keeps its last state.
  if (g_details_expanded) show_details(window, true);
  else ShowWindow(GetDlgItem(window, IDC_ERROR_DETAILS), SW_HIDE);
  SetForegroundWindow(window);
  SetActiveWindow(window);
}

INT_PTR CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(window, GWLP_USERDATA, lparam);
    on_init(window, *reinterpret_cast<const error_dialog_facts*>(lparam));
    SetFocus(GetDlgItem(window, IDOK));
    return FALSE;
  }
  if (message != WM_COMMAND) return FALSE;
  const auto* f = reinterpret_cast<const error_dialog_facts*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!f) return TRUE;
  switch (LOWORD(wparam)) {
    case IDOK:
    case IDCANCEL:
      EndDialog(window, 1);
      break;
    case IDC_ERROR_DETAIL:
      g_details_expanded = !g_details_expanded;
      label_detail_button(window, *f->settings);
      show_details(window, g_details_expanded);
      break;
    case IDC_ERROR_REPORT:
      open_error_report(*f);  // a page that cannot be opened is not reported
      break;
  }
  return TRUE;
}

}  // namespace

INT_PTR run_error_dialog(const error_dialog_facts& facts) {
  return ui::run_dialog(*facts.settings, IDD_ERROR_DIALOG, nullptr, procedure, reinterpret_cast<LPARAM>(&facts), 1);
}

bool open_error_report(const error_dialog_facts& facts) {
  const stringx url =
      report_url(facts.settings->error_report_url, facts.result_code, facts.first_error_code, facts.error_info);
  if (!is_web_url(url)) return false;
  return lk::launch_process(url, L"", L"", lk::launch_through_shell, 0, SW_SHOWNORMAL, 0, L"open") == lk::launch_ok;
}

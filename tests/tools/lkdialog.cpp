// The GUI driver's own test dialog: a modal dialog with an edit box, a
// check box, two radio buttons, a list box, a list view, a progress bar and
// buttons. When it ends with OK it writes what the user left in it.
//   lkdialog [/out:PATH] [/rtl]
//   PATH gets UTF-8 lines name=, remember=, size=small|large, colour=,
//   row=, progress=. Exit code: 1 for OK, 2 for Cancel (Escape), 3 when the
//   dialog could not be made.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <string>

#include "tests/tools/lkdialog_ids.h"

namespace {

// The entry point reads the switches, registers the control classes and runs the modal dialog,
// whose procedure fills the controls at the start and answers the buttons until OK or Cancel. The
// output path is kept here because the procedure reads it on OK, so it must be set before the
// dialog opens. The value given to EndDialog comes back from DialogBoxParamW and decides the exit
// code.
std::wstring g_out;

// The first conversion call measures and the second writes; passing the length keeps a terminator
// out of the file. An existing file is replaced.
void write_utf8(const std::wstring& path, const std::wstring& text) {
  int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), nullptr, 0, nullptr, nullptr);
  std::string s(size_t(n), '\0');
  if (n) WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), &s[0], n, nullptr, nullptr);
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  DWORD done = 0;
  WriteFile(h, s.data(), DWORD(s.size()), &done, nullptr);
  CloseHandle(h);
}

void fill(HWND dlg) {
  for (const wchar_t* colour : {L"Red", L"Green", L"Blue"})
    SendDlgItemMessageW(dlg, LKDIALOG_COLOURS, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(colour));
  HWND rows = GetDlgItem(dlg, LKDIALOG_ROWS);
  ListView_SetExtendedListViewStyle(rows, LVS_EX_FULLROWSELECT);
  const wchar_t* headings[] = {L"Name", L"Location"};
  for (int i = 0; i < 2; ++i) {
    // The columns must exist before the rows, as the second cell is set by column index.
    LVCOLUMNW column = {LVCF_TEXT | LVCF_WIDTH, 0, 100, const_cast<wchar_t*>(headings[i])};
    SendMessageW(rows, LVM_INSERTCOLUMNW, WPARAM(i), reinterpret_cast<LPARAM>(&column));
  }
  const wchar_t* cells[][2] = {{L"First", L"C:\\One"}, {L"Second", L"C:\\Two"}};
  for (int r = 0; r < 2; ++r) {
    LVITEMW item = {LVIF_TEXT | LVIF_PARAM, r, 0};
    item.pszText = const_cast<wchar_t*>(cells[r][0]);
    item.lParam = 10 + r;
    // Inserting sets the first cell only; the Location cell needs its own call afterwards.
    SendMessageW(rows, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    ListView_SetItemText(rows, r, 1, const_cast<wchar_t*>(cells[r][1]));
  }
  SendDlgItemMessageW(dlg, LKDIALOG_PROGRESS, PBM_SETRANGE32, 0, 200);
  // Starting at 50 of 200 with steps of 10, three presses of the step button report progress=80.
  SendDlgItemMessageW(dlg, LKDIALOG_PROGRESS, PBM_SETPOS, 50, 0);
  CheckRadioButton(dlg, LKDIALOG_SMALL, LKDIALOG_LARGE, LKDIALOG_SMALL);
}

// With nothing selected, colour= stays empty and row= is -1. A name is cut to 255 characters.
std::wstring report(HWND dlg) {
  wchar_t name[256] = L"", colour[64] = L"";
  GetDlgItemTextW(dlg, LKDIALOG_NAME, name, 256);
  LRESULT c = SendDlgItemMessageW(dlg, LKDIALOG_COLOURS, LB_GETCURSEL, 0, 0);
  // LB_GETTEXT takes no buffer size, so the buffer must hold the longest colour that fill() adds.
  if (c != LB_ERR) SendDlgItemMessageW(dlg, LKDIALOG_COLOURS, LB_GETTEXT, WPARAM(c), reinterpret_cast<LPARAM>(colour));
  int row = ListView_GetNextItem(GetDlgItem(dlg, LKDIALOG_ROWS), -1, LVNI_SELECTED);
  LRESULT pos = SendDlgItemMessageW(dlg, LKDIALOG_PROGRESS, PBM_GETPOS, 0, 0);
  return std::wstring(L"name=") + name + L"\nremember=" +
         (IsDlgButtonChecked(dlg, LKDIALOG_REMEMBER) ? L"1" : L"0") + L"\nsize=" +
         (IsDlgButtonChecked(dlg, LKDIALOG_LARGE) ? L"large" : L"small") + L"\ncolour=" + colour +
         L"\nrow=" + std::to_wstring(row) + L"\nprogress=" + std::to_wstring(pos) + L"\n";
}

// TRUE for WM_INITDIALOG lets the system set the first focus; FALSE leaves a message to its
// default handling.
INT_PTR CALLBACK dialog_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      fill(dlg);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case LKDIALOG_STEP:
          SendDlgItemMessageW(dlg, LKDIALOG_PROGRESS, PBM_DELTAPOS, 10, 0);
          return TRUE;
        case IDOK:
          // Cancel skips this, so a file from an earlier run stays as it was.
          if (!g_out.empty()) write_utf8(g_out, report(dlg));
          EndDialog(dlg, IDOK);
          return TRUE;
        case IDCANCEL:
          EndDialog(dlg, IDCANCEL);
          return TRUE;
      }
      break;
  }
  return FALSE;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, wchar_t*, int) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  // A failed split gives a null argv, and the dialog then runs without switches.
  for (int i = 1; argv && i < argc; ++i) {
    std::wstring a = argv[i];
    if (a.compare(0, 5, L"/out:") == 0) g_out = a.substr(5);
    // The layout applies only to windows created later, so this must come before the dialog.
    if (a == L"/rtl") SetProcessDefaultLayout(LAYOUT_RTL);
  }
  // The list view and progress bar classes must be registered before the template creates its
  // controls.
  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&icc);
  INT_PTR rc = DialogBoxParamW(instance, MAKEINTRESOURCEW(LKDIALOG_TEMPLATE), nullptr, dialog_proc, 0);
  // A dialog that could not be made returns 0 or -1, and both become 3.
  return rc == IDOK ? 1 : rc == IDCANCEL ? 2 : 3;
}

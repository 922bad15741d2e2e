// The prerequisite dialog's window: created from its template with the
// language's font, the list of requirements, Install and Cancel, the
// download layout, the marquee while a program runs and the download texts.
#include <windows.h>
#include <commctrl.h>

#include "contracts/setup_settings.h"
#include "foundation/scoped_handles.h"
#include "foundation/windows_version.h"
#include "prerequisites/prereq_dialog.h"
#include "prerequisites/prereq_mgr.h"
#include "resources/prereq_ids.h"
#include "ui/dialog.h"
#include "ui/skin_dialog.h"
#include "ui/window_image.h"
#include "ui/message_box.h"
#include "ui/string_table.h"

namespace {

// The character set of the product language's ANSI code page, remembered
// across calls; ANSI_CHARSET when the system cannot translate it.
BYTE language_charset(LANGID language) {
  // The language is recorded before the lookup, so a failed lookup is remembered too: a second
  // call with the same language returns ANSI_CHARSET without asking the system again. 0xFFFF marks
  // the empty cache.
  static LANGID cached_language = 0xFFFF;
  static BYTE cached = ANSI_CHARSET;
  if (language == cached_language) return cached;
  cached_language = language;
  cached = ANSI_CHARSET;
  wchar_t code_page[8] = L"";
  // The code page arrives as text, so Russian gives "1251", which becomes the number 1251 and then
  // RUSSIAN_CHARSET. With TCI_SRCCODEPAGE the first argument is the number itself dressed up as a
  // pointer, not the address of one.
  if (GetLocaleInfoW(MAKELCID(language, SORT_DEFAULT), LOCALE_IDEFAULTANSICODEPAGE, code_page, 8)) {
    CHARSETINFO info = {};
    if (TranslateCharsetInfo(reinterpret_cast<DWORD*>(ULONG_PTR(_wtoi(code_page))), &info, TCI_SRCCODEPAGE))
      cached = BYTE(info.ciCharset);
  }
  return cached;
}

bool has_marquee() {
  // 5.0 (Windows 2000) gives false, 5.1 (Windows XP) and later give true.
  return lk::os_major_version() > 5 || (lk::os_major_version() == 5 && lk::os_minor_version() >= 1);
}

}  // namespace

// One dialog exists at a time; its object is reached from the procedure.
LkPreReqDlg* LkPreReqDlg::current_ = nullptr;

int LkPreReqDlg::run_window(HINSTANCE) {
  bool skinned = settings_ && !settings_->skin.empty();
  unsigned flags = settings_ && (settings_->script_driven == 0 || settings_->script_driven == 2) ? ui::keep_template_font
                                                                                                 : 0u;
  // Must be set before the dialog is created: apart from WM_INITDIALOG, which brings the object in
  // its lparam, messages reach the object through this pointer alone.
  current_ = this;
  // The result is whatever EndDialog was given: 9 from on_cancel, 6 or the value of install_all
  // from on_install.
  INT_PTR result = ui::run_dialog(*settings_, skinned ? IDD_PREREQ_SKIN_DIALOG : IDD_PREREQ_DIALOG, nullptr,
                                  &LkPreReqDlg::procedure, LPARAM(this), 1, flags);
  current_ = nullptr;
  window_ = list_ = bar_ = nullptr;
  return int(result);
}

INT_PTR CALLBACK LkPreReqDlg::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  LkPreReqDlg* self = message == WM_INITDIALOG ? reinterpret_cast<LkPreReqDlg*>(lparam) : current_;
  if (!self) return FALSE;
  switch (message) {
    case WM_INITDIALOG:
      self->on_init(window);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case IDC_PREREQ_INSTALL: self->on_install(); return TRUE;
        case IDC_PREREQ_CANCEL: self->on_cancel(); return TRUE;
        case IDC_PREREQ_ESCAPE: return TRUE;  // Escape does nothing
        default: return FALSE;
      }
    case WM_CLOSE:
      // The caption's close box is the Cancel button.
      self->on_cancel();
      return TRUE;
    case WM_DESTROY:
      self->window_image_.reset();
      self->font_.reset();
      // on_install tests window_ after the loop returns, so clearing it here keeps it from ending
      // a dialog that was destroyed meanwhile.
      self->window_ = self->bar_ = self->list_ = nullptr;
      return FALSE;
    default:
      return FALSE;
  }
}

void LkPreReqDlg::on_init(HWND window) {
  window_ = window;
  list_ = GetDlgItem(window, IDC_PREREQ_LIST);
  bar_ = GetDlgItem(window, IDC_PREREQ_PROGRESS);
  manager_.dialog_controls_created(GetDlgItem(window, IDC_PREREQ_HOST_CONTROL), GetDlgItem(window, IDC_PREREQ_STATUS));
  ui::skin_dialog(window, "PrereqDialog", settings_ ? settings_->ui_language : 0);
  window_image_ = ui::attach_page_image(window);

  HFONT dialog_font = HFONT(SendMessageW(window, WM_GETFONT, 0, 0));
  LOGFONTW lf = {};
  if (dialog_font && GetObjectW(dialog_font, sizeof lf, &lf)) {
    lf.lfCharSet = language_charset(settings_ ? settings_->ui_language : 0);
    font_.reset(CreateFontIndirectW(&lf));
    if (font_.valid()) SendMessageW(window, WM_SETFONT, WPARAM(font_.get()), FALSE);
  }
  if (settings_) SetWindowTextW(window, setup_title(*settings_).c_str());
  set_control_text(IDC_PREREQ_INSTALL, IDS_PREREQ_INSTALL);
  set_control_text(IDC_PREREQ_CANCEL, IDS_PREREQ_CANCEL);
  for (int id : {IDC_PREREQ_INSTALL, IDC_PREREQ_CANCEL, IDC_PREREQ_STATUS, IDC_PREREQ_HOST_CONTROL,
                 IDC_PREREQ_TRANSFER, IDC_PREREQ_TIME_LEFT, IDC_PREREQ_FONT_ONLY, IDC_PREREQ_INTRO, IDC_PREREQ_LIST})
    if (HWND control = GetDlgItem(window, id); control && font_.valid())
      SendMessageW(control, WM_SETFONT, WPARAM(font_.get()), FALSE);
  ShowWindow(bar_, SW_HIDE);
  set_control_text(IDC_PREREQ_INTRO, IDS_PREREQ_INTRO, product_name());
  fill_list();
  if (needs_elevation_) SendDlgItemMessageW(window, IDC_PREREQ_INSTALL, BCM_SETSHIELD, 0, TRUE);
}

void LkPreReqDlg::set_control_text(int control, unsigned string_id, const wchar_t* insert) {
  SetDlgItemTextW(window_, control, text(string_id, insert).c_str());
}

void LkPreReqDlg::fill_list() {
  ListView_SetExtendedListViewStyle(list_, LVS_EX_FULLROWSELECT);
  static const unsigned titles[] = {IDS_PREREQ_COLUMN_STATUS, IDS_PREREQ_COLUMN_REQUIREMENT};
  for (int i = 0; i < 2; ++i) {
    stringx title = text(titles[i]);
    LVCOLUMNW column = {};
    column.mask = LVCF_TEXT | LVCF_SUBITEM;
    column.pszText = const_cast<wchar_t*>(title.c_str());
    column.iSubItem = i;
    SendMessageW(list_, LVM_INSERTCOLUMNW, WPARAM(i), LPARAM(&column));
  }
  stringx pending = text(IDS_PREREQ_PENDING);
  int row = 0;
  for (const auto& entry : manager_.scheduled()) {
    if (!entry.second.selected || entry.second.hidden) continue;
    stringx name = entry.second.prq_path.path_file_name(true);
    LVITEMW item = {};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.pszText = const_cast<wchar_t*>(pending.c_str());
    SendMessageW(list_, LVM_INSERTITEMW, 0, LPARAM(&item));
    item.iSubItem = 1;
    item.pszText = const_cast<wchar_t*>(name.c_str());
    SendMessageW(list_, LVM_SETITEMTEXTW, WPARAM(row), LPARAM(&item));
    ++row;
  }
  fit_columns();
}

void LkPreReqDlg::on_install() {
  // install_all runs inside this handler while messages are still handled, so a second press must
  // be impossible before it starts.
  EnableWindow(GetDlgItem(window_, IDC_PREREQ_INSTALL), FALSE);
  ShowWindow(bar_, SW_SHOW);
  if (execution_off_) {
    EndDialog(window_, 6);
    return;
  }
  // While this is set, on_cancel raises the cancel flag instead of closing the dialog, and the
  // loop gets to finish in order.
  installing_ = true;
  int result = install_all();
  installing_ = false;
  if (window_) EndDialog(window_, result);
}

void LkPreReqDlg::on_cancel() {
  if (!installing_) {
    EndDialog(window_, 9);
    return;
  }
  volatile bool& cancel = prq::prerequisite_cancel_flag();
  if (downloading_) {
    cancel = true;
    return;
  }
  if (ask_about(IDS_PREREQ_CANCEL_AFTER, current_name_.c_str(), MB_YESNO | MB_ICONQUESTION, IDNO) == IDYES) {
    cancel = true;
    EnableWindow(GetDlgItem(window_, IDC_PREREQ_CANCEL), FALSE);
  } else {
    cancel = false;
  }
}

void LkPreReqDlg::first_download() {
  if (layout_adjusted_ || !window_ || !IsWindow(window_)) return;
  layout_adjusted_ = true;
  HWND time_left = GetDlgItem(window_, IDC_PREREQ_TIME_LEFT);
  HWND status = GetDlgItem(window_, IDC_PREREQ_STATUS);
  RECT anchor, bar, text_rect, list;
  GetWindowRect(time_left, &anchor);
  GetWindowRect(bar_, &bar);
  GetWindowRect(status, &text_rect);
  GetWindowRect(list_, &list);
  for (RECT* r : {&anchor, &bar, &text_rect, &list}) MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(r), 2);
  bool rtl = settings_ && ui::right_to_left(*settings_);
  int x = rtl ? anchor.right : anchor.left;
  int bar_height = bar.bottom - bar.top;
  int bar_top = anchor.top - bar_height - 10;
  int text_height = text_rect.bottom - text_rect.top;
  int text_top = bar_top - text_height - 10;
  // The bar above the anchor, the status text above the bar, the list down to the text.
  const struct {
    HWND control;
    const RECT* now;
    int top, height;
  } moves[] = {{bar_, &bar, bar_top, bar_height},
               {status, &text_rect, text_top, text_height},
               {list_, &list, list.top, text_top - list.top - 10}};
  for (const auto& m : moves) {
    int width = m.now->right - m.now->left;
    SetWindowPos(m.control, nullptr, rtl ? x - width : x, m.top, width, m.height, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void LkPreReqDlg::start_stop_progress(bool on) {
  HWND bar = progress_bar();
  if (!bar) return;
  // Done for both directions, so no earlier thread is still moving the bar when its style or
  // position changes.
  stop_animation();
  if (on) {
    if (has_marquee()) {
      // The saved style doubles as the sign that a marquee is on. Calls with true and false must
      // alternate: a second true would save the style with PBS_MARQUEE already in it.
      saved_bar_style_ = DWORD(GetWindowLongW(bar, GWL_STYLE));
      SetWindowLongW(bar, GWL_STYLE, LONG(saved_bar_style_ | PBS_MARQUEE));
      SendMessageW(bar, PBM_SETMARQUEE, TRUE, 100);
    } else {
      start_animation(bar);
    }
  } else if (has_marquee() && saved_bar_style_) {
    SendMessageW(bar, PBM_SETMARQUEE, FALSE, 0);
    SetWindowLongW(bar, GWL_STYLE, LONG(saved_bar_style_));
    saved_bar_style_ = 0;
  } else {
    SendMessageW(bar, PBM_SETPOS, 0, 0);
  }
}

// Before the marquee (Windows XP), a thread moves the bar while a program runs.
DWORD WINAPI LkPreReqDlg::animation_proc(void* context) {
  LkPreReqDlg* self = static_cast<LkPreReqDlg*>(context);
  int n = 0;
  while (!self->animation_stop_) {
    // n runs from 1 to 120 and starts over, but the position stops at 100. The bar therefore stays
    // full for 21 steps of 150 ms, about three seconds, in a cycle of 18 seconds.
    n = n >= 120 ? 1 : n + 1;
    SendMessageW(self->animated_bar_, PBM_SETPOS, WPARAM(n < 100 ? n : 100), 0);
    Sleep(150);
  }
  return 0;
}

void LkPreReqDlg::start_animation(HWND bar) {
  // The thread reads the bar and the stop flag as soon as it runs, so both are set before it is
  // created.
  animated_bar_ = bar;
  animation_stop_ = false;
  animation_thread_.reset(CreateThread(nullptr, 0, &LkPreReqDlg::animation_proc, this, 0, nullptr));
}

void LkPreReqDlg::stop_animation() {
  if (!animation_thread_.valid()) return;
  animation_stop_ = true;
  // The thread sends to the bar, whose window lives on this thread: only
  // paint and timer messages are let through until it ends.
  HANDLE thread = animation_thread_.get();
  // WAIT_OBJECT_0 + 1 means a message is waiting; WAIT_OBJECT_0, the thread's end, leaves the
  // loop, as does a failed wait.
  while (MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_PAINT | QS_TIMER) == WAIT_OBJECT_0 + 1) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE) ||
           PeekMessageW(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE))
      DispatchMessageW(&msg);
  }
  animation_thread_.reset();
}

void LkPreReqDlg::start_download_texts(std::uint64_t total) {
  last_text_update_ = 0;
  start(total);
}

void LkPreReqDlg::refresh_download_texts(std::uint64_t done) {
  std::uint32_t percent = 0, rate = 0, left = 0;
  // The calculator is fed on every report, even when the texts are not due for a change.
  update(done, &percent, &rate, &left);
  HWND target = window_ ? window_ : manager_.host_window();
  DWORD now = GetTickCount();
  // The texts change at most about once a second. The unsigned difference stays right when the
  // tick count wraps: from 0xFFFFFF00 to 0x00000400 it is 1280.
  if (!target || now - last_text_update_ <= 1000) return;
  last_text_update_ = now;
  SetDlgItemTextW(target, IDC_PREREQ_TIME_LEFT, time_left_text(left).c_str());
  SetDlgItemTextW(target, IDC_PREREQ_TRANSFER, transfer_text(rate, done, 0).c_str());
}

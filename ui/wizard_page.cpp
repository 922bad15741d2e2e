// What every wizard page shares: its window procedure, showing it in the
// frame, the modal loop, the title font and Back button, the white header
// band, the branding word and the cancel confirmation.
#include <windows.h>

#include "ui/message_box.h"
#include "resources/ui_ids.h"
#include "ui/dialog.h"
#include "ui/message_pump.h"
#include "ui/skin_dialog.h"
#include "ui/string_table.h"
#include "ui/wizard.h"

namespace {
// Gives every page its window, message routing and shared look. show creates the child dialog when
// there is none, and procedure ties it to the page object at WM_INITDIALOG and unties it at
// WM_DESTROY. In between, on_message turns window messages into the virtual hooks that pages
// override. on_ok and on_cancel report through result_, which is what ends the loop in
// modal_page::run.
const wchar_t kThisProperty[] = L"This";
}

// window_ is already null when the frame took the page's window with it. Otherwise WM_DESTROY
// arrives here with the derived part gone, so the base version of on_destroy runs.
CWizard::page::~page() {
  if (window_) DestroyWindow(window_);
}

void CWizard::page::set_string(int control, unsigned string_id) {
  set_text(control, load_string(settings(), string_id));
}

void CWizard::page::decorate() {
  const CSetupSettings& s = settings();
  ui::skin_dialog(window_, name_, s.ui_language);
  image_ = ui::attach_page_image(window_);
}

std::int32_t CWizard::page::show() {
  if (wizard_.current_page_ && wizard_.current_page_ != this) wizard_.current_page_->hide();
  wizard_.current_page_ = this;
  if (!wizard_.frame_) {
    if (std::int32_t hr = wizard_.create_frame()) return hr;
  }
  if (!window_) {
    HWND made = ui::create_dialog(settings(), template_id(), wizard_.frame_, procedure, reinterpret_cast<LPARAM>(this));
    // window_ is not assigned here: procedure sets it during creation. In a quiet run this returns
    // 0 with window_ still null.
    if (!made) return settings().quiet() ? 0 : ui::last_window_error();
  }
  // The window is reused between visits, so a result from an earlier one must be cleared or run
  // would return at once.
  result_ = no_result;
  // The first call may take the show state the launcher was started with.
  ShowWindow(wizard_.frame_, SW_SHOWNORMAL);
  ShowWindow(wizard_.frame_, SW_SHOWNORMAL);
  ShowWindow(window_, SW_SHOW);
  SetForegroundWindow(wizard_.frame_);
  HWND first = GetNextDlgTabItem(window_, nullptr, FALSE);
  if (first) SetFocus(first);
  on_shown();
  return 0;
}

void CWizard::page::hide() {
  if (window_) ShowWindow(window_, SW_HIDE);
}

int CWizard::modal_page::run(std::int32_t* show_error) {
  *show_error = show();
  // A quiet run reports no error but has no window; without the second test the loop would wait
  // for a result that no page could give.
  if (*show_error || !window_) return cancelled;
  MSG msg;
  while (result_ == no_result) {
    BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    // GetMessageW gives 0 for WM_QUIT and -1 on failure. Only the quit message is posted again,
    // with its exit code, because this loop has removed it from the queue.
    if (got <= 0) {
      if (got == 0) PostQuitMessage(int(msg.wParam));  // for the loop that owns it
      return cancelled;
    }
    ui::handle_message(msg);
  }
  return result_;
}

void CWizard::page::on_init_dialog() {
  HFONT font = wizard_.title_font(reinterpret_cast<HFONT>(SendDlgItemMessageW(window_, IDC_PAGE_TITLE, WM_GETFONT, 0, 0)));
  // The wizard keeps ownership of the font and the control only uses it. With no font the title
  // stays in the template's.
  if (font) SendDlgItemMessageW(window_, IDC_PAGE_TITLE, WM_SETFONT, WPARAM(font), FALSE);
  set_string(IDC_PAGE_BACK, IDS_BACK);
  EnableWindow(GetDlgItem(window_, IDC_PAGE_BACK), wizard_.back_allowed_);
}

bool CWizard::page::confirm_cancel() {
  const CSetupSettings& s = settings();
  return message_box(s, window_, load_string(s, IDS_CONFIRM_CANCEL), MB_YESNO | MB_ICONQUESTION, IDYES, 0) == IDYES;
}

void CWizard::page::on_cancel() {
  // A refusal leaves result_ alone, so a modal page simply goes on.
  if (confirm_cancel()) result_ = cancelled;
}

void CWizard::page::on_shown() {
  if (wizard_.frame_) SetWindowTextW(wizard_.frame_, wizard_.frame_title_.c_str());
}

// The word drawn etched at the branding position: the built-in text in
// Tahoma, light first, then dark one pixel up and left.
void CWizard::page::paint_branding() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window_, &ps);
  HWND place = GetDlgItem(window_, IDC_PAGE_BRANDING);
  if (dc && place) {
    FillRect(dc, &ps.rcPaint, GetSysColorBrush(COLOR_BTNFACE));
    const CSetupSettings& s = settings();
    const stringx word = builtin_string(s.instance_handle, s.ui_language, IDS_BRANDING);
    const int length = word.length() > 80 ? 80 : word.length();
    RECT at = {};
    GetWindowRect(place, &at);
    MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&at), 2);
    LOGFONTW lf = {};
    lf.lfHeight = -MulDiv(language_font_size(s, s.ui_language), GetDeviceCaps(dc, LOGPIXELSY), 72);
    lf.lfWeight = FW_NORMAL;
    lstrcpynW(lf.lfFaceName, L"Tahoma", LF_FACESIZE);
    lk::scoped_font font(CreateFontIndirectW(&lf));
    HGDIOBJ old = SelectObject(dc, font.get());
    SetBkMode(dc, TRANSPARENT);
    const int left = (at.left < at.right ? at.left : at.right), top = at.top;
    // An engraved word: the highlight, then the shadow one pixel up and left.
    for (int shift = 0; shift < 2; ++shift) {
      SetTextColor(dc, GetSysColor(shift ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT));
      TextOutW(dc, left - shift, top - shift, word.c_str(), length);
    }
    SelectObject(dc, old);
  }
  EndPaint(window_, &ps);
}

INT_PTR CWizard::page::on_message(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND: {
      const WORD id = LOWORD(wparam);
      if (id == IDOK) on_ok();
      else if (id == IDCANCEL || id == IDC_PAGE_CANCEL) on_cancel();
      else return on_command(id, HIWORD(wparam));
      return TRUE;
    }
    case WM_SYSCOMMAND:
      if (!on_sys_command(wparam)) return FALSE;
      SetWindowLongPtrW(window_, DWLP_MSGRESULT, 0);
      return TRUE;
    case WM_TIMER:
      on_timer(UINT_PTR(wparam));
      return TRUE;
    case WM_CTLCOLORSTATIC: {
      // The header band and its texts are painted in the window colour.
      const int id = GetDlgCtrlID(reinterpret_cast<HWND>(lparam));
      if (!GetDlgItem(window_, IDC_PAGE_HEADER) ||
          (id != IDC_PAGE_TITLE && id != IDC_PAGE_SUBTITLE && id != IDC_PAGE_HEADER))
        return FALSE;
      // The control paints with the returned brush after this call, so the brush is kept in the
      // page and made only once. SetBkColor covers the area behind the letters.
      if (!background_.valid()) background_.reset(CreateSolidBrush(GetSysColor(COLOR_WINDOW)));
      SetBkColor(reinterpret_cast<HDC>(wparam), GetSysColor(COLOR_WINDOW));
      return reinterpret_cast<INT_PTR>(background_.get());
    }
    case WM_PAINT:
      if (!GetDlgItem(window_, IDC_PAGE_BRANDING)) return FALSE;
      paint_branding();
      return TRUE;
  }
  return FALSE;
}

INT_PTR CALLBACK CWizard::page::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<page*>(lparam);
    // window_ must be set before on_init_dialog, whose text helpers address the controls through
    // it.
    self->window_ = window;
    SetPropW(window, kThisProperty, self);
    self->on_init_dialog();
    return FALSE;  // the focus is set when the page is shown
  }
  auto* self = static_cast<page*>(GetPropW(window, kThisProperty));
  if (!self) return FALSE;
  // on_destroy runs while window_ and the child controls are still valid, and there the base
  // version releases the picture window. Clearing window_ afterwards makes the next show build the
  // page again.
  if (message == WM_DESTROY) {
    self->on_destroy();
    RemovePropW(window, kThisProperty);
    self->window_ = nullptr;
    return FALSE;
  }
  return self->on_message(message, wparam, lparam);
}

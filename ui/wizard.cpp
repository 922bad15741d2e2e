// The wizard's frame and the entry points of its pages.
#include "ui/wizard.h"

#include "ui/message_box.h"
#include "resources/ui_ids.h"
#include "ui/dialog.h"
#include "ui/string_table.h"
#include "ui/wizard_pages.h"
#include "ui/window_position.h"

namespace {
// Owns the frame window and passes its commands to the current page. The constructor makes only
// the page objects; create_frame makes the frame, and a page makes its window inside it when first
// shown. The frame procedure finds its CWizard through a window property set at WM_INITDIALOG. The
// run functions turn page results into 0, a window error or kCancelled.
const wchar_t kThisProperty[] = L"This";
const std::int32_t kCancelled = std::int32_t(0x80042000u);
}  // namespace

CWizard::CWizard(ui::setup_host& setup)
    : setup_(setup),
      language_page_(new language(*this)),
      instance_page_(new sbs(*this)),
      progress_page_(new progress(*this)) {}

// The frame goes first, while the page objects still exist: its child pages receive WM_DESTROY and
// clear their window handles, so the page destructors have no window left to destroy.
CWizard::~CWizard() {
  destroy_frame();
  language_page_.reset();
  instance_page_.reset();
  progress_page_.reset();
  setup_.set_progress_window(nullptr);
}

std::int32_t CWizard::create_frame() {
  const CSetupSettings& s = setup_.settings();
  // Title and layout are stored before the dialog is made, because WM_INITDIALOG arrives during
  // creation and already reads the title.
  frame_title_ = setup_title(s);
  skinned_layout_ = !s.skin.empty();
  destroy_frame();
  frame_ = ui::create_dialog(s, skinned_layout_ ? IDD_SKIN_FRAME : IDD_FRAME, nullptr, frame_procedure,
                             reinterpret_cast<LPARAM>(this));
  // In a quiet run a missing frame counts as success, so a return of 0 does not prove that frame_
  // is set.
  if (!frame_) return s.quiet() ? 0 : ui::last_window_error();
  SetForegroundWindow(frame_);
  return 0;
}

void CWizard::destroy_frame() {
  // The pages are children of the frame and go with it.
  if (frame_) DestroyWindow(frame_);
  frame_ = nullptr;
  current_page_ = nullptr;
}

void CWizard::hide_pages() {
  if (current_page_) current_page_->hide();
  current_page_ = nullptr;
}

std::int32_t CWizard::run_language_page() {
  std::int32_t error = 0;
  int result = language_page_->run(&error);
  // The error is tested before the result, since run also returns cancelled when the page could
  // not be shown.
  if (error) return error;
  if (result != page::accepted) return kCancelled;
  setup_.settings().ui_language = language_page_->chosen();
  // The frame and its pages are made again in the chosen language.
  return create_frame();
}

std::int32_t CWizard::run_instance_page() {
  std::int32_t error = 0;
  int result = instance_page_->run(&error);
  if (error) return error;
  return result == page::accepted ? 0 : kCancelled;
}

std::int32_t CWizard::show_progress_page() { return progress_page_->show(); }

HFONT CWizard::title_font(HFONT sample) {
  const CSetupSettings& s = setup_.settings();
  const stringx face = language_font_name(s, s.ui_language);
  // The font is kept until the language's face changes. Height and the other attributes come from
  // the sample; only weight and face are replaced. Without a usable sample the present font is
  // returned, which may be null.
  if (!title_font_.valid() || !title_face_.equals(face)) {
    LOGFONTW lf = {};
    if (!sample || !GetObjectW(sample, sizeof(lf), &lf)) return title_font_.get();
    lf.lfWeight = FW_BOLD;
    lstrcpynW(lf.lfFaceName, face.c_str(), LF_FACESIZE);
    title_font_.reset(CreateFontIndirectW(&lf));
    title_face_ = face;
  }
  return title_font_.get();
}

INT_PTR CWizard::on_frame_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND: {
      // The dialog manager sends Enter and Escape inside a page to the
      // frame, the outermost dialog: they are the current page's.
      if (!current_page_ || !current_page_->window()) return TRUE;
      const WORD id = LOWORD(wparam);
      HWND next = GetDlgItem(current_page_->window(), IDOK);
      // Enter counts only while the page's OK button could be clicked, so a hidden or disabled
      // button also blocks the keyboard.
      if (id == IDOK && next && IsWindowVisible(next) && IsWindowEnabled(next)) current_page_->on_ok();
      if (id == IDCANCEL || id == IDC_PAGE_CANCEL) current_page_->on_cancel();
      return TRUE;
    }
    case WM_INITMENUPOPUP:
      if (HIWORD(lparam)) {  // the system menu: a wizard keeps its size
        HMENU menu = reinterpret_cast<HMENU>(wparam);
        EnableMenuItem(menu, SC_SIZE, MF_BYCOMMAND | MF_GRAYED);
        EnableMenuItem(menu, SC_MAXIMIZE, MF_BYCOMMAND | MF_GRAYED);
      }
      return FALSE;
    case WM_SYSCOMMAND:
      if (!current_page_ || !current_page_->on_sys_command(wparam)) return FALSE;
      // A dialog procedure passes its message result through DWLP_MSGRESULT; returning TRUE keeps
      // the default handling of the command from running.
      SetWindowLongPtrW(window, DWLP_MSGRESULT, 0);
      return TRUE;
    case WM_CLOSE:
      // Closing is cancelling, unless the page refuses the close now.
      if (current_page_ && !current_page_->on_sys_command(SC_CLOSE)) current_page_->on_cancel();
      return TRUE;
  }
  return FALSE;
}

INT_PTR CALLBACK CWizard::frame_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<CWizard*>(lparam);
    SetPropW(window, kThisProperty, self);
    ui::center_window(window);
    SetWindowTextW(window, self->frame_title_.c_str());
    return TRUE;
  }
  auto* self = static_cast<CWizard*>(GetPropW(window, kThisProperty));
  // Messages that arrive before WM_INITDIALOG find no property yet and get the default handling.
  if (!self) return FALSE;
  if (message == WM_DESTROY) {
    RemovePropW(window, kThisProperty);
    return FALSE;
  }
  return self->on_frame_message(window, message, wparam, lparam);
}

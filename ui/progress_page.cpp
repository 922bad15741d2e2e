// The wizard's progress page: the product's "preparing" text, the bar, and
// the transfer texts of an installation from the web. It is the setup's
// progress window while it exists.
#include <windows.h>
#include <commctrl.h>

#include "resources/ui_ids.h"
#include "ui/cancel_request.h"
#include "ui/message_pump.h"
#include "ui/string_table.h"
#include "ui/wizard_pages.h"

CWizard::progress::progress(CWizard& wizard) : page(wizard, "progress") {}

unsigned CWizard::progress::template_id() const {
  return wizard_.skinned_layout() ? IDD_SKIN_PROGRESS_PAGE : IDD_PROGRESS_PAGE;
}

void CWizard::progress::on_init_dialog() {
  page::on_init_dialog();
  CSetupSettings& s = settings();
  wizard_.setup().set_progress_window(this);
  set_text(IDC_STATUS_TEXT, load_string_format(s, IDS_PREPARING, s.product_name.c_str()));
  set_string(IDOK, IDS_NEXT);
  set_string(IDC_PAGE_CANCEL, IDS_CANCEL);
  set_string(IDC_PAGE_TITLE, IDS_PROGRESS_TITLE);
  set_string(IDC_PAGE_SUBTITLE, IDS_PROGRESS_SUBTITLE);
  SendDlgItemMessageW(window_, IDC_PROGRESS_BAR, PBM_SETRANGE32, 0, 100);
  enable_buttons(false);
  if (s.from_internet) {
    set_string(IDC_PROGRESS_TIME_LABEL, IDS_TIME_LEFT);
    set_string(IDC_PROGRESS_RATE_LABEL, IDS_TRANSFER_RATE);
  }
  decorate();
}

void CWizard::progress::on_shown() {
  // Let the page paint before the run goes on without a loop of its own.
  ui::dispatch_waiting_messages(30);
  page::on_shown();
}

void CWizard::progress::on_cancel() {
  // Escape reaching the frame is no way round a disabled Cancel.
  if (!IsWindowEnabled(GetDlgItem(window_, IDCANCEL))) return;
  if (!confirm_cancel()) return;
  ui::set_cancel_requested(true);
  result_ = cancel_passed_on;
}

bool CWizard::progress::on_sys_command(WPARAM command) {
  return (command & 0xFFF0) == SC_CLOSE && !IsWindowEnabled(GetDlgItem(window_, IDCANCEL));
}

void CWizard::progress::on_destroy() {
  wizard_.setup().set_progress_window(nullptr);
  page::on_destroy();
}

void CWizard::progress::show_position(int position) {
  if (window_) SendDlgItemMessageW(window_, IDC_PROGRESS_BAR, PBM_SETPOS, WPARAM(position), 0);
}

void CWizard::progress::set_status(const stringx& text) {
  if (window_) set_text(IDC_STATUS_TEXT, text);
}

void CWizard::progress::enable_buttons(bool enable) {
  if (!window_) return;
  EnableWindow(GetDlgItem(window_, IDC_PAGE_CANCEL), enable);
  EnableWindow(GetDlgItem(window_, IDCANCEL), enable);
}

void CWizard::progress::set_time_left_text(const stringx& text) {
  if (window_) set_text(IDC_PROGRESS_TIME, text);
}

void CWizard::progress::set_rate_text(const stringx& text) {
  if (window_) set_text(IDC_PROGRESS_RATE, text);
}

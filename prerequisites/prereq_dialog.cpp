// LkPreReqDlg's run and the operations the installation loop calls: each
// goes to the dialog's controls when the dialog is shown and to the host's
// progress dialog otherwise.
#include "prerequisites/prereq_dialog.h"

#include <commctrl.h>

#include "contracts/setup_settings.h"
#include "prerequisites/message_pump.h"
#include "prerequisites/prereq_mgr.h"
#include "reporting/verbose_log.h"
#include "ui/message_box.h"
#include "ui/string_table.h"
#include "ui/transfer_string_lookup.h"
#include "ui/window_image.h"

namespace prq {
const wchar_t kDialogLogSource[] = L"..\\..\\Shared\\Setup\\LkPreReqDlg";

// Runs the prerequisite phase in its own window or, for silent and hidden-only runs, straight
// through install_all, and offers the same status, progress and cancel calls in both cases. run
// stores the mode first, because those calls pick their target by window_, hidden_only_ and
// quiet(). The process-wide flag returned here is read by both cancel_requested and the message
// pump.
volatile bool& prerequisite_cancel_flag() {
  static volatile bool flag = false;
  return flag;
}
}  // namespace prq

namespace {

// The transfer texts in the run's language, for every dialog of the process.
const lk::transfer_strings& dialog_transfer_strings() {
  static string_table_transfer_strings strings;
  return strings;
}
}  // namespace

LkPreReqDlg::LkPreReqDlg(CSetupPrereqMgr& manager)
    : ProgressCalculator(dialog_transfer_strings()), manager_(manager), settings_(manager.get_settings()) {}

LkPreReqDlg::~LkPreReqDlg() { start_stop_progress(false); }

// Without settings the run counts as not silent.
bool LkPreReqDlg::quiet() const { return settings_ && settings_->quiet(); }

const wchar_t* LkPreReqDlg::product_name() const { return settings_ ? settings_->product_name.c_str() : L""; }

int LkPreReqDlg::run(HINSTANCE instance, const stringx& features, bool hidden_only, HANDLE*) {
  window_ = list_ = bar_ = nullptr;
  features_ = features;
  hidden_only_ = hidden_only;
  stringx options;
  manager_.get_host_string(options, 7);
  execution_off_ = options.contains(L"EXECUTEMODE=None");
  if (quiet()) {
    if (needs_elevation_) {
      lk::verbose_log(L"Administrative privileges are required, but setup is silent. Exiting setup.", prq::kDialogLogSource,
                      __LINE__);
      return 9;
    }
    return install_all();
  }
  if (hidden_only) return install_all();
  return run_window(instance);
}

stringx LkPreReqDlg::text(unsigned id, const wchar_t* a1, const wchar_t* a2) {
  return settings_ ? load_string_format(*settings_, id, a1, a2) : load_string_format(id, a1, a2);
}

void LkPreReqDlg::set_row_status(int row, unsigned string_id) {
  if (!window_ || !list_ || current_hidden_) return;
  stringx status = text(string_id);
  LVITEMW item = {};
  item.iSubItem = 0;
  item.pszText = const_cast<wchar_t*>(status.c_str());
  SendMessageW(list_, LVM_SETITEMTEXTW, WPARAM(row), LPARAM(&item));
  fit_columns();
}

void LkPreReqDlg::fit_columns() {
  for (int column = 0; column < 2; ++column)
    SendMessageW(list_, LVM_SETCOLUMNWIDTH, WPARAM(column), LVSCW_AUTOSIZE_USEHEADER);
}

void LkPreReqDlg::set_status_text(const stringx& status) {
  if (hidden_only_) {
    manager_.set_host_status(status);
  } else if (!quiet() && window_) {
    SetDlgItemTextW(window_, 1003, status.c_str());
  }
}

int LkPreReqDlg::ask(const stringx& question, UINT style, int default_answer) {
  // Without settings no box is shown and the caller gets its default answer.
  if (!settings_) return default_answer;
  return message_box(*settings_, window_, question, style, default_answer, 0);
}

int LkPreReqDlg::ask_about(unsigned id, const wchar_t* insert, UINT style, int default_answer) {
  return ask(text(id, insert), style, default_answer);
}

bool LkPreReqDlg::cancel_requested() {
  return window_ ? prq::prerequisite_cancel_flag() : manager_.cancel_requested();
}

void LkPreReqDlg::set_percent(int percent) {
  if (window_) {
    // An unchanged percentage sends nothing to the bar, but the pump at the end still runs, so the
    // window keeps responding.
    if (percent != last_percent_) {
      pump_messages();
      last_percent_ = percent;
      if (HWND bar = progress_bar()) SendMessageW(bar, PBM_SETPOS, WPARAM(percent), 0);
    }
  } else {
    manager_.set_host_progress(percent);
  }
  pump_messages();
}

void LkPreReqDlg::pump_messages() {
  // Silent runs and the host's dialog have no window of this phase to keep alive.
  if (quiet() || hidden_only_) return;
  // With the flag passed as the stop condition, a message that sets it ends the pumping at once
  // and the rest stay queued.
  prq::pump_waiting_messages(window_, &prq::prerequisite_cancel_flag());
}

HWND LkPreReqDlg::progress_bar() {
  if (window_) return bar_ ? bar_ : GetDlgItem(window_, 301);
  HWND host = manager_.host_window();
  return host ? GetDlgItem(host, 301) : nullptr;
}

void LkPreReqDlg::download_progress(std::uint64_t done) {
  if (!window_ && !manager_.host_window()) return;
  // An unknown total gives 0. The product is taken in 64 bits before dividing: 150 bytes of an
  // expected 120 give 125, which is capped at 100 below.
  int percent = download_total_ ? int(done * 100 / download_total_) : 0;
  refresh_download_texts(done);
  set_percent(percent > 100 ? 100 : percent);
}

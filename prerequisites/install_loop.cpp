// The installation loop: each scheduled prerequisite in index order is
// asked about (optional ones), recorded for a restart, fetched, run, its
// restart handled, and checked again.
#include <memory>

#include "contracts/setup_settings.h"
#include "foundation/restart.h"
#include "foundation/scoped_handles.h"
#include "prerequisites/fault_guard.h"
#include "prerequisites/prereq_dialog.h"
#include "prerequisites/prereq_mgr.h"
#include "prerequisites/restart_rules.h"
#include "prerequisites/resume_registry.h"
#include "prerequisites/setup_prerequisite.h"
#include "reporting/verbose_log.h"
#include "ui/string_table.h"
#include "ui/text_format.h"

namespace {

#define LOOP_LOG(...) lk::verbose_log_format(prq::kDialogLogSource, __LINE__, __VA_ARGS__)

enum { kStopped = 9, kRestart = 7 };

stringx display_name(const stringx& prq_path) { return prq_path.path_file_name(true); }

void set_string_value(HKEY key, const wchar_t* name, const stringx& value) {
  // The byte count of a REG_SZ value includes its null: "12" is stored as 6 bytes.
  RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 DWORD((value.size() + 1) * sizeof(wchar_t)));
}

}  // namespace

int LkPreReqDlg::install_all() {
  volatile bool& cancel = prq::prerequisite_cancel_flag();
  // A cancel left from an earlier phase would otherwise stop this one after its first download.
  cancel = false;
  if (window_) {
    list_ = GetDlgItem(window_, 1035);
    bar_ = GetDlgItem(window_, 301);
  }
  // Without the needed rights nothing is installed here; the result of the elevated restart
  // becomes the result of the phase.
  if (needs_elevation_) return elevated_restart();
  int row = 0;
  for (const auto& item : manager_.scheduled()) {
    if (!item.second.selected) continue;
    int result = install_one(item.first, item.second, row);
    if (result != 0) return result;
  }
  // Catches a cancel that came without a failing result from the last entry.
  return cancel ? kStopped : 0;
}

// One scheduled prerequisite; 0 to go on with the next.
int LkPreReqDlg::install_one(int index, const scheduled_prerequisite& entry, int& row) {
  volatile bool& cancel = prq::prerequisite_cancel_flag();
  current_hidden_ = entry.hidden;
  set_row_status(row, 1658);
  HWND host = manager_.host_window();
  HWND bar = window_ ? GetDlgItem(window_, 301) : (host ? GetDlgItem(host, 301) : nullptr);
  HWND status = window_ ? GetDlgItem(window_, 1003) : (host ? GetDlgItem(host, 1004) : nullptr);
  CSetupPreRequisite requisite(bar, status, &cancel, settings_);
  requisite.load(entry.prq_path, false, entry.command_line_override);
  stringx name = display_name(entry.prq_path);

  if (requisite.optional() && !quiet() && !entry.hidden) {
    const wchar_t* inserts[] = {product_name(), name.c_str()};
    stringx question = format_positional(text(1669).c_str(), inserts, 2);
    if (ask(question, MB_YESNO | MB_ICONQUESTION, IDYES) == IDNO) {
      set_row_status(row, 1666);
      ++row;
      return 0;
    }
  }
  register_resume(index);
  int gate_result = 0;
  if (!msi_gate(requisite, gate_result)) return gate_result;

  downloading_ = true;
  const stringx no_folder;
  stringx data_folder = download_files(requisite, settings_ ? settings_->temp_folder : no_folder, row);
  downloading_ = false;
  if (cancel) return kStopped;
  if (data_folder.empty()) {
    set_row_status(row, 1663);
    ask_about(1655, name.c_str(), MB_ICONWARNING, 0);
    return kStopped;
  }

  set_row_status(row, 1658);
  current_name_ = name;
  set_status_text(text(1653, current_name_.c_str()));
  bool ran = run_prerequisite(requisite, data_folder);
  cancel = !ran;
  if (!ran) return kStopped;
  int restart_result = 0;
  if (handle_restart(requisite, restart_result)) return restart_result;
  if (!check_installed(requisite, entry.prq_path, row)) return kStopped;
  if (!entry.hidden) ++row;
  return 0;
}

// The Windows Installer gate of a host that may keep the installer from
// running now; the launcher's host always lets it run.
bool LkPreReqDlg::msi_gate(CSetupPreRequisite& requisite, int& result) {
  // Any one of these lets the prerequisite through: it does not need the installer, the host skips
  // the gate, or the installer may run now.
  if (!requisite.requires_msi_engine() || manager_.skip_msi_gate() || manager_.msi_may_run_now()) return true;
  if (!manager_.prepare_msi_restart(requisite.prq_path())) {
    result = kStopped;
    return false;
  }
  switch (manager_.query_msi_restart()) {
    // Answer 5 installs now and leaves the restart for later, 6 restarts Windows here, and 7 ends
    // the phase with the restart code but restarts nothing itself.
    case 5: manager_.note_restart_due(true); return true;
    case 6: restart_windows(); result = kRestart; return false;
    case 7: result = kRestart; return false;
    default: return true;
  }
}

bool LkPreReqDlg::run_prerequisite(CSetupPreRequisite& requisite, const stringx& data_folder) {
  // Only an .msi that reports its own progress moves the bar; for anything else the general
  // progress display runs meanwhile.
  bool own_progress = requisite.msi_progress() && requisite.exe_file().ends_with(L".msi");
  if (!own_progress) start_stop_progress(true);
  // Stays true when an exception is caught: the exception is only logged, and check_installed
  // decides from the conditions whether the installation worked.
  bool ran = true;
  try {
    ran = requisite.ExecutePrerequisite(data_folder, quiet());
    // Cancel pressed while it ran: the setup stops after this prerequisite.
    if (prq::prerequisite_cancel_flag()) ran = false;
  } catch (const prq::CSehException& e) {
    LOOP_LOG(L"Exception 0x%08x caught while installing prerequisite %s", unsigned(e.code()),
             requisite.prq_path().c_str());
  } catch (...) {
    LOOP_LOG(L"Exception caught while installing prerequisite %s", requisite.prq_path().c_str());
  }
  // Reached after a caught exception too, so each start of the progress display gets its stop.
  if (!own_progress) start_stop_progress(false);
  return ran;
}

// True when the phase ends here, with `result`.
bool LkPreReqDlg::handle_restart(CSetupPreRequisite& requisite, int& result) {
  prq::restart_plan plan = prq::plan_restart(requisite.reboot_behavior(), requisite.reboot_required());
  if (plan.note_due_later) manager_.note_restart_due(true);
  if (plan.restart_now) restart_windows();
  else if (plan.ask && ask_restart()) restart_windows();
  // Set on both outcomes, but the caller uses it only when the phase ends.
  result = kRestart;
  return plan.end_phase;
}

bool LkPreReqDlg::ask_restart() {
  return ask_about(1668, product_name(), MB_YESNO | MB_ICONQUESTION, IDYES) == IDYES;
}

void LkPreReqDlg::restart_windows() { lk::restart_windows(); }

// After it ran: do the conditions that called for it still call for it?
// False when the phase must stop.
bool LkPreReqDlg::check_installed(CSetupPreRequisite& requisite, const stringx& prq_path, int row) {
  requisite.load(prq_path, true, L"");
  if (!requisite.conditions_present_and_met()) {
    set_row_status(row, 1657);
    return true;
  }
  lk::verbose_log(L"The prerequisite appears to have failed...", prq::kDialogLogSource, __LINE__);
  switch (requisite.failure_behavior()) {
    case 1: {
      set_row_status(row, 1663);
      // Nobody answers in a silent run: a required prerequisite that failed
      // stops it, an optional one lets it go on.
      int silent_answer = requisite.optional() ? IDYES : IDNO;
      return ask_about(1656, current_name_.c_str(), MB_YESNO | MB_ICONQUESTION, silent_answer) != IDNO;
    }
    case 2:
      set_row_status(row, 1663);
      ask_about(1667, current_name_.c_str(), MB_ICONERROR, 0);
      return false;
    default:
      set_row_status(row, 1657);
      return true;
  }
}

void LkPreReqDlg::register_resume(int index) {
  stringx product = prq::bookkeeping_product_name(settings_);
  lk::scoped_registry_key key;
  if (prq::open_user_key(prq::kCurrentVersionKey, key))
    set_string_value(key.get(), prq::resume_value_name(product).c_str(), stringx::formatted(L"%d", index));
  if (!register_restart_) return;
  lk::scoped_registry_key run_once;
  if (!prq::open_user_key(prq::kRunOnceKey, run_once, true)) return;
  stringx command;
  manager_.get_host_string(command, 18);
  if (command.empty()) {
    stringx own = GetCommandLineW();
    own.trim(L" ");
    manager_.restart_command_line(command, own);
  }
  set_string_value(run_once.get(), prq::kRunOnceValue, command);
}

// Running one prerequisite: a program started through the shell and waited
// for with the windows kept alive, or a Windows Installer package installed
// in this process with its progress shown; then what its result says about
// a restart.
#include <windows.h>
#include <shellapi.h>

#include "foundation/process_launch.h"
#include "foundation/scoped_handles.h"
#include "contracts/setup_settings.h"
#include "prerequisites/engine_log.h"
#include "prerequisites/fault_guard.h"
#include "prerequisites/msi_api.h"
#include "prerequisites/msi_command_line.h"
#include "prerequisites/msi_progress.h"
#include "prerequisites/prq_system.h"
#include "prerequisites/restart_rules.h"
#include "prerequisites/setup_prerequisite.h"
#include "prerequisites/shell_launch.h"
#include "reporting/verbose_log.h"
#include "ui/dialog.h"

namespace {

#define PRQ_LOG(...) lk::verbose_log_format(prq::kEngineLogSource, __LINE__, __VA_ARGS__)

// The process's current folder for the length of one launch. Windows keeps
// a current folder within MAX_PATH characters, so the buffer always holds it.
class current_folder_scope {
 public:
  explicit current_folder_scope(const stringx& folder) {
    DWORD n = GetCurrentDirectoryW(MAX_PATH + 1, saved_);
    if (n == 0 || n > MAX_PATH) saved_[0] = L'\0';
    SetCurrentDirectoryW(folder.c_str());
  }
  ~current_folder_scope() {
    if (saved_[0]) SetCurrentDirectoryW(saved_);
  }
  current_folder_scope(const current_folder_scope&) = delete;
  current_folder_scope& operator=(const current_folder_scope&) = delete;

 private:
  wchar_t saved_[MAX_PATH + 1];
};

// NOCLOSEPROCESS makes the shell hand back the process handle, which is needed for waiting and
// must be closed here. FLAG_NO_UI suppresses the shell's own error box, so a failure shows only in
// the return value and the log.
const ULONG kLaunchMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI | SEE_MASK_NOZONECHECKS;

}  // namespace

void CSetupPreRequisite::engine_log(const wchar_t* text, int source_line) {
  log_line_.append(text);
  flush_log_line(source_line);
}

// The extension alone decides, both for how the file is run and for how its exit code is read.
bool CSetupPreRequisite::runs_msi() const { return exe_file_.ends_with(L".msi"); }

bool CSetupPreRequisite::right_to_left() const {
  return settings_ && ui::right_to_left(*settings_);
}

bool CSetupPreRequisite::quiet() const { return settings_ && settings_->quiet(); }

bool CSetupPreRequisite::return_code_means_restart(std::uint32_t code) const {
  return prq::return_code_means_restart(return_codes_to_reboot_, runs_msi(), code);
}

bool CSetupPreRequisite::ExecutePrerequisite(const stringx& data_folder, bool silent) {
  lk::verbose_log(L"CSetupPrerequisite::ExecutePrerequisite", prq::kEngineLogSource, __LINE__);
  data_folder_ = data_folder;
  log_line_.append(L"Data File Location: ").append(data_folder);
  flush_log_line(__LINE__);
  PRQ_LOG(L"Attempting to execute prerequisite: %s", data_folder.c_str());
  // A description deleted since it was scheduled has nothing left to run.
  if (!prq::is_existing_file(prq_path_)) return true;

  bool msi = runs_msi();
  std::uint32_t code = msi && msi_progress_ ? ExecuteMsiWithProgress(data_folder, silent)
                                            : ExecuteGenericPrerequisite(data_folder, silent);
  engine_log(stringx::formatted(L"Return Code from EXE: %d", int(code)).c_str(), __LINE__);
  if (!msi) {
    reboot_required_ = detect_restart();
    if (reboot_required_) engine_log(L"Reboot Required", __LINE__);
  }
  if (return_code_means_restart(code)) {
    const wchar_t* what = reboot_behavior_ == 4    ? L"Reboot Ignored"
                          : reboot_behavior_ == 1  ? L"Exiting Now"
                          : reboot_behavior_ == 32 ? L"Rebooting Later"
                                                   : L"Rebooting Now";
    log_line_.append(L"Exit Code Match -- ");
    engine_log(what, __LINE__);
    reboot_required_ = true;
  }
  if (msi) {
    if (code == ERROR_SUCCESS_REBOOT_INITIATED || code == ERROR_SUCCESS_REBOOT_REQUIRED) {
      engine_log(L"MSI Returned ERROR_SUCCESS_REBOOT_INITIATED", __LINE__);
      reboot_required_ = true;
    } else if (code == ERROR_INSTALL_USEREXIT) {
      engine_log(L"MSI Returned ERROR_INSTALL_USEREXIT", __LINE__);
      return optional_;
    }
  }
  // Whether it worked is decided by its conditions afterwards.
  return true;
}

std::uint32_t CSetupPreRequisite::ExecuteGenericPrerequisite(const stringx& data_folder, bool silent) {
  lk::verbose_log(L"CSetupPreRequisite::ExecuteGenericPrerequisite", prq::kEngineLogSource, __LINE__);
  try {
    current_folder_scope cwd(data_folder);
    stringx file = data_folder;
    file.append_path(exe_file_.c_str());
    const wchar_t* verb = file.ends_with(L".msi") || file.ends_with(L".exe") ? L"open" : L"";
    stringx arguments = expand_command_line(silent || hidden_ ? cmdline_silent_ : cmdline_);
    int show = force_silent_ == L"1" ? SW_HIDE : SW_SHOWNORMAL;
    log_line_.append(L"Launching: ").append(file).append(L" [").append(verb).append(L"] ").append(arguments);
    flush_log_line(__LINE__);
    take_restart_snapshot();
    PRQ_LOG(L"Creating new process for prerequisite, launching command line %s [%s] %s", file.c_str(), verb,
            arguments.c_str());

    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof info;
    info.fMask = kLaunchMask;
    info.lpVerb = *verb ? verb : nullptr;
    info.lpFile = file.c_str();
    info.lpParameters = arguments.c_str();
    info.lpDirectory = data_folder.c_str();
    info.nShow = show;
    if (!prq::shell_execute(&info)) {
      PRQ_LOG(L"Could not launch prerequisite, last error: %d, ShellExecute: %d", int(GetLastError()),
              int(reinterpret_cast<INT_PTR>(info.hInstApp)));
      return 0;
    }
    lk::scoped_file_handle process(info.hProcess);
    if (!process.valid()) {
      PRQ_LOG(L"No process created by successful prerequisite launch");
      return 0;
    }
    lk::wait_dispatching_messages(process.get(), INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.get(), &code);
    PRQ_LOG(L"Prerequisite process exited with return code %d", int(code));
    return code;
  } catch (...) {
    PRQ_LOG(L"Exception caught while launching or running prerequisite");
    return 0;
  }
}

// Installs the package inside this process. The current folder is set first and the progress
// object second, so on return the progress object is torn down while the data folder is still
// current.
std::uint32_t CSetupPreRequisite::ExecuteMsiWithProgress(const stringx& data_folder, bool silent) {
  lk::verbose_log(L"CSetupPreRequisite::ExecuteMsiWithProgress", prq::kEngineLogSource, __LINE__);
  current_folder_scope cwd(data_folder);
  prq::CAutoMsiProgress progress(progress_window_, status_window_, cancel_flag_, right_to_left(), quiet());
  stringx command_line = expand_command_line(silent || hidden_ ? cmdline_silent_ : cmdline_);
  PRQ_LOG(L"Launching MSI prerequisite %s, command line %s", exe_file_.c_str(), command_line.c_str());
  prq::msi_install_settings s = prq::translate_msi_command_line(command_line);
  const prq::msi_api& api = prq::msi();
  if (!api.available()) {
    PRQ_LOG(L"Windows Installer is not available");
    return ERROR_INSTALL_SERVICE_FAILURE;
  }
  // Stays 0 if the guarded block ends before the assignment.
  UINT result = 0;
  // These pointers refer into exe_file_ and s, which must stay unchanged until the guarded call
  // returns. An empty log file name becomes null, which turns logging off in Windows Installer.
  const wchar_t* package = exe_file_.c_str();
  const wchar_t* log_file = s.log_file.empty() ? nullptr : s.log_file.c_str();
  const wchar_t* properties = s.properties.c_str();
  prq::run_guarded([&] {
    // Interface level and logging are settings of the whole process that apply to later installer
    // calls, so both must precede install_product.
    api.set_internal_ui(INSTALLUILEVEL(s.ui_level), nullptr);
    api.enable_log(s.log_mode, log_file, s.log_attributes);
    // The name exactly as the description gives it: a relative one is
    // found in the data folder, the current folder now.
    result = api.install_product(package, properties);
  });
  return result;
}

// Restarting the launcher with administrator rights when prerequisites need
// them and this process lacks them: the elevated copy runs the phase, this
// one waits hidden and takes its exit code as the phase's result.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include "contracts/setup_settings.h"
#include "foundation/process_launch.h"
#include "foundation/scoped_handles.h"
#include "prerequisites/prereq_dialog.h"
#include "prerequisites/prereq_mgr.h"
#include "prerequisites/shell_launch.h"
#include "reporting/verbose_log.h"

namespace {


// The program of a command line (quoted or up to the first blank) and the
// rest; the line is trimmed of blanks first.
void split_command_line(stringx& text, stringx& program, stringx& arguments) {
  text.trim(L" ");
  int end;
  if (!text.empty() && text[0] == L'"') {
    int close = text.find(L'"', 1);
    end = close < 0 ? text.length() : close + 1;
    program = text.substr(1, (close < 0 ? text.length() : close) - 1);
  } else {
    end = text.find(L' ');
    if (end < 0) end = text.length();
    program = text.substr(0, end);
  }
  arguments = text.substr(end);
}

}  // namespace

stringx LkPreReqDlg::elevated_arguments() {
  stringx arguments;
  manager_.host_command_line(arguments);
  arguments.append(L" /runprerequisites\"").append(features_).append(L"\"");
  stringx debug_log;
  manager_.debug_log_path(debug_log);
  if (!debug_log.empty()) arguments.append(L" /debuglog\"").append(debug_log).append(L"\"");
  return arguments;
}

int LkPreReqDlg::elevated_restart() {
  register_resume(-1);
  // The copy is the launcher the user started, with the user's options: a
  // copy of this temporary one would neither find the package's
  // prerequisite folder nor leave this run's temporary folder alone.
  stringx own = GetCommandLineW();
  own.trim(L" ");
  stringx restart_line, program, user_options;
  manager_.restart_command_line(restart_line, own);
  split_command_line(restart_line, program, user_options);
  stringx& arguments = user_options;
  arguments.append(elevated_arguments());
  lk::verbose_log_format(prq::kDialogLogSource, __LINE__, L"Prerequisites need elevation; launching elevated with arguments: %s",
                         arguments.c_str());

  SHELLEXECUTEINFOW info = {};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI | SEE_MASK_NOZONECHECKS;
  info.hwnd = window_;
  info.lpVerb = L"runas";
  info.lpFile = program.c_str();
  info.lpParameters = arguments.c_str();
  info.nShow = quiet() ? SW_HIDE : SW_SHOW;
  if (prq::shell_execute(&info) && info.hProcess) {
    lk::scoped_kernel_handle process(info.hProcess);
    WaitForInputIdle(process.get(), 10000);
    if (window_) ShowWindow(window_, SW_HIDE);
    lk::wait_dispatching_messages(process.get(), INFINITE);
    DWORD code = 9;
    GetExitCodeProcess(process.get(), &code);
    return int(code);
  }
  // Refused (or not started): every row failed.
  int rows = list_ ? int(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0)) : 0;
  bool hidden = current_hidden_;
  current_hidden_ = false;
  for (int row = 0; row < rows; ++row) set_row_status(row, 1663);
  current_hidden_ = hidden;
  const auto& scheduled = manager_.scheduled();
  stringx first = scheduled.empty() ? stringx() : scheduled.begin()->second.prq_path.path_file_name(true);
  ask_about(1667, first.c_str(), MB_ICONERROR, 0);
  return 9;
}

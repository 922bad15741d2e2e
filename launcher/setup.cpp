// The run sequence of CSetup: options, temporary folder, package payload,
// package settings, relaunch from the temporary folder, string files,
// single-instance guard, engine library, stages, and the failure path.
#include "launcher/setup.h"

#include <algorithm>

#include "foundation/exceptions.h"
#include "foundation/file_system.h"
#include "foundation/inifile.h"
#include "foundation/os_error.h"
#include "foundation/process_launch.h"
#include "foundation/system_folders.h"
#include "foundation/user_rights.h"
#include "launcher/installed_instances.h"
#include "launcher/language_choice.h"
#include "launcher/options.h"
#include "launcher/package_settings.h"
#include "launcher/process_start.h"
#include "launcher/result_codes.h"
#include "launcher/stages.h"
#include "launcher/startup_interface.h"
#include "reporting/dialogs/error_dialog.h"
#include "reporting/dialogs/error_report.h"
#include "reporting/result_file.h"
#include "reporting/trace.h"
#include "resources/ui_ids.h"
#include "transfer/inet_file.h"
#include "transfer/source_credentials.h"
#include "transfer/source_names.h"
#include "ui/cancel_request.h"
#include "ui/message_box.h"
#include "ui/string_table.h"

namespace {

// A string of the table, or the given text when the table has none.
stringx text_or(unsigned id, const wchar_t* fallback) {
  stringx text = load_string(id);
  if (text.empty()) text = fallback;
  return text;
}

const wchar_t kAnotherInstanceText[] =
    L"Another instance of this setup is already running. Please wait for the other instance to finish and then try "
    L"again.";

}  // namespace

CSetup::CSetup(lk::cleanup_list& cleanup) : cleanup_(cleanup) { set_resume_index(-1); }

CSetup::~CSetup() {
  // The windows go first (they read the settings); the engine's interfaces
  // go before its library, the settings after both.
  wizard_.reset();
  init_dialog_.reset();
  engine_host_.reset();
  events_.reset();
  engine_module_.reset();
  instance_mutex_.reset();
  // Let go before the clean-up removes the folder; a folder kept on purpose
  // loses its lock file, so that no later run takes it for abandoned.
  temp_lock_.release(cleanup_.keep_files);
  set_current_settings(nullptr);
}

int CSetup::run(HINSTANCE instance, const stringx& launcher_path, const stringx& raw_command_line) {
  error_source_file_ = L"setup";
  int exit_code = 0;
  std::int32_t code = run_recovery_scope(result_code_, 0, [&] {
    exit_code = run_steps(instance, launcher_path, raw_command_line);
  });
  return code != 0 ? failure_path(code) : exit_code;
}

// Run steps 2 to 22 inside the run's recovery scope; returns the exit code
// of a run that ends without a failure.
int CSetup::run_steps(HINSTANCE instance, const stringx& launcher_path, stringx command_line) {
  instance_handle_ = instance;
  settings_.reset(new CSetupSettings(instance));
  set_current_settings(settings_.get());
  parse_early_options(*settings_, launcher_path, command_line);
  allow_dialogs();
  if (settings_->delay_seconds > 0) Sleep(DWORD(settings_->delay_seconds) * 1000);

  prepare_media(command_line);
  if (settings_->extract_all && packaged_) return 0;  // the payload stays where it was put
  stringx untouched = command_line;
  read_settings(command_line);
  allow_dialogs();  // the package's own options may have made the run silent
  if (settings_->keep_files) cleanup_.keep_files = true;
  if (settings_->no_self_delete) cleanup_.self_delete = false;

  if (settings_->show_error_dialog) {
    result_code_ = result::reached_error_dialog;
    fail(failure::unexpected, 176);
  }
  if (settings_->show_error_message) {
    result_code_ = result::reached_error_dialog;
    show_error(true);
    return 0;
  }
  if (!settings_->is_clone && !packaged_) return relaunch_from_temp(untouched);

  start_com();
  copy_language_files(*settings_, cleanup_, errors_);
  check_result(0, 213);
  if (!take_single_instance_mutex()) return 0;
  load_engine();
  check_result(run_stages(), settings_->reboot ? 250 : 252);
  instance_mutex_.reset();
  return engine_host_->query_result();
}

// In silent and automatic runs no dialog appears, the internet ones included.
void CSetup::allow_dialogs() { lk::inet_file::set_dialogs_allowed(!settings_->quiet()); }

// Run steps 6 to 9: the temporary folder, the payload of a packaged
// launcher, and the copy of setup.ini.
void CSetup::prepare_media(stringx& command_line) {
  CSetupSettings& s = *settings_;
  if (s.temp_folder.empty()) {
    // The folders of earlier runs that were killed midway go first.
    try {
      lk::remove_abandoned_temp_folders(lk::user_temp_folder());
    } catch (const lk::win32_exception&) {
      // Without a temporary folder the next step fails on its own.
    }
    s.temp_folder = obtain_temp_folder(lk::is_admin());
    // Without a folder nothing can be prepared; fail where the first copy would.
    if (s.temp_folder.empty()) fail(failure::from_win32(lk::last_os_error ? lk::last_os_error : 82), 150);
  }
  cleanup_.add_folder(s.temp_folder);
  if (!s.extract_all && temp_lock_.hold(s.temp_folder)) cleanup_.add_file(temp_lock_.path());
  if (s.is_clone) cleanup_.self_delete = true;

  packaged_ = is_packaged(s.launcher_path);
  launcher_folder_ = s.launcher_path.path_directory();
  if (packaged_) {
    int extracted = extract_package(s, cleanup_, command_line);
    if (s.extract_all) {
      cleanup_.keep_files = true;
      // A refused or broken payload must not look like a finished extraction.
      if (extracted != 0) fail(extracted, 148);
      return;
    }
    // A payload that could not be unpacked whole must not run in part.
    check_result(extracted, 148);
  } else if (s.extract_all && !lk::path_exists(s.temp_folder, lk::exists_as_folder)) {
    // Without a payload there is nothing to extract: the named folder is
    // this run's temporary folder, made when it is missing.
    lk::create_directory_tree(s.temp_folder);
  }
  check_result(copy_file_to_temp(s, L"setup.ini", cleanup_), 150);
}

// Run step 10: setup.ini into the settings, then the full option pass.
bool CSetup::read_settings(stringx& command_line) {
  CSetupSettings& s = *settings_;
  stringx ini_path = path_in(s.no_engine ? s.source_folder : s.temp_folder, L"setup.ini");
  if (!load_package_settings(s, command_line, ini_path, lk::is_admin())) return false;
  find_installed_instances(s);
  choose_language(s, 0);
  return true;
}

int CSetup::relaunch_from_temp(const stringx& untouched_command_line) {
  CSetupSettings& s = *settings_;
  if (s.run_from_temp) cleanup_.keep_files = true;  // the copy removes the folder itself
  cleanup_.self_delete = false;
  bool clone_wait_given = s.clone_wait;
  s.clone_wait = !(s.run_from_temp && !clone_wait_given);
  const stringx& given = untouched_command_line;
  // An unclosed quote would make every option appended below part of the
  // user's last word: the copy would not know it is the copy and relaunch
  // itself again, without end. Closing it keeps the user's word as it was.
  const bool unclosed_quote = std::count(given.begin(), given.end(), L'"') % 2 != 0;
  const bool mark_copy = !s.run_from_temp && given.find(L"no_selfdeleter") < 0;
  const stringx command_line = stringx::formatted(L"%s%s%s", given.c_str(), unclosed_quote ? L"\"" : L"",
                                                  mark_copy ? L" -no_selfdeleter -LK_temp" : L"");

  stringx copy_path = path_in(s.temp_folder, s.launcher_path.path_file_name().c_str());
  if (std::int32_t copied = copy_to_temp(s.launcher_path, copy_path, cleanup_)) return relaunch_failed(copied);
  stringx line = relaunch_command_line(copy_path, command_line, s.launcher_path, s.temp_folder);
  // The whole line goes as parameters with no application name, so the
  // quoted copy path is the program.
  int started = lk::launch_process(L"", line, L"", s.clone_wait ? unsigned(lk::launch_wait) : 0u, INFINITE, SW_SHOWNORMAL, 0,
                                   L"open");
  if (started != lk::launch_ok) return relaunch_failed(failure::from_win32(lk::last_os_error));
  return s.clone_wait ? int(lk::last_exit_code()) : 0;
}

// The relaunch ends the run without the error dialog; the caller of a
// silent run still gets its result file.
int CSetup::relaunch_failed(std::int32_t code) {
  if (errors_.first_error_code == 0) errors_.first_error_code = code ? code : failure::unexpected;
  result_code_ = result::relaunch;
  report_failure();
  return result::relaunch;
}

bool CSetup::take_single_instance_mutex() {
  // The elevated copy that runs the prerequisites for a waiting launcher
  // belongs to that launcher's run, which holds the mutex.
  if (elevated_prerequisite_run(*settings_)) return true;
  instance_mutex_.reset(CreateMutexW(nullptr, FALSE, settings_->product_code.c_str()));
  if (!instance_mutex_.valid() || WaitForSingleObject(instance_mutex_.get(), 0) != WAIT_TIMEOUT) return true;
  message_box(*settings_, nullptr, text_or(IDS_ANOTHER_INSTANCE, kAnotherInstanceText), MB_ICONINFORMATION, IDOK, 0);
  instance_mutex_.reset();
  return false;
}

// Run steps 17 to 20.
void CSetup::load_engine() {
  CSetupSettings& s = *settings_;
  bool from_temp = s.from_internet || s.is_clone;
  s.engine_path = path_in(from_temp ? s.temp_folder : s.source_folder, L"LKSetup.dll");
  if (s.no_engine) s.engine_path = path_in(s.launcher_path.path_directory(), L"LKSetup.dll");
  if (from_temp) check_result(copy_file_to_temp(s, L"LKSetup.dll", cleanup_), 240);
  engine_module_.reset(LoadLibraryExW(s.engine_path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
  if (!engine_module_.valid()) fail(result::engine_typelib, 244);
  lk::source_credentials c = lk::read_source_credentials(s.engine_path);
  credentials_.url_user = std::move(c.user);
  credentials_.url_password = std::move(c.password);
  credentials_.url_proxy_user = std::move(c.proxy_user);
  credentials_.url_proxy_password = std::move(c.proxy_password);
  events_.reset(new transfer_events(s, *this, &cleanup_));
  engine_host_.reset(new engine_host(engine_host_context{s, errors_, result_code_, engine_module_.get(), error_text_override_,
                                                         credentials_, *this, *events_,
                                                         &load_string}));
}

std::int32_t CSetup::run_stages() {
  return settings_->reboot ? run_resume_stages(*this) : run_main_stages(*this);
}

int CSetup::failure_path(std::int32_t code) {
  // Nothing failed: the prerequisites wait for the restart that resumes them.
  if (code == failure::restart_due) return result::restart_required;
  if (failure::is_prerequisites_only(code)) return code & 0xFF;
  if (code == failure::no_rights) {
    if (settings_) message_box(*settings_, host_window(), load_string(IDS_NO_RIGHTS), MB_ICONERROR, IDOK, 0);
  } else if (code != failure::cancelled) {
    show_error(false);
  }
  if (engine_host_ && engine_host_->has_support_component()) engine_host_->stop_engine();
  if (engine_host_ && engine_host_->has_engine_control()) engine_host_->notify_engine();
  return code == failure::cancelled ? code : result_code_;
}

void CSetup::show_error(bool message_only) {
  start_com();  // the error dialog's report link opens through the shell
  report_failure();
  if (!message_only) {
    error_dialog_facts shown{settings_.get(), result_code_, errors_.first_error_code, error_info_, error_text_override_};
    INT_PTR end = run_error_dialog(shown);
    if (end != -1 && end != 0) return;
  }
  // Without the dialog the plain message box carries the whole text.
  message_box(*settings_, nullptr, error_info_, MB_ICONERROR, IDOK, 0);
}

void CSetup::report_failure() {
  if (result_code_ == 0) result_code_ = result::reached_error_dialog;
  if (!settings_) settings_.reset(new CSetupSettings(instance_handle_));
  error_report_input in;
  in.settings = settings_.get();
  in.first_error_line = errors_.first_error_line;
  in.error_source_file = error_source_file_;
  error_info_ = compose_error_info(in);
  lk::trace::unhandled_exception(result_code_, unsigned(errors_.first_error_code), error_info_.c_str());

  lk::result_file_facts facts;
  facts.silent = settings_->silent;
  facts.engine_log_option = settings_->engine_log_option;
  facts.from_internet = settings_->from_internet;
  // A single-file launcher's package lives in the private temporary folder,
  // which nobody looks into and which a file left there keeps alive: its
  // result goes beside the launcher that was started instead.
  facts.source_folder = packaged_ ? launcher_folder_ : settings_->source_folder;
  // Where the file goes when its place is full: beside the launcher that
  // was started (the copy knows it from the relaunch).
  if (settings_->original_launcher.empty()) facts.fallback_folder = launcher_folder_;
  else facts.fallback_folder = settings_->original_launcher.path_directory();
  facts.result_code = result_code_;
  facts.error_info = error_info_;
  lk::write_result_file(facts);
}

stringx CSetup::product_text() { return settings_ ? settings_->product_name : stringx(); }

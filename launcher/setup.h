// CSetup: the one object that lives for the whole run. It owns the
// settings, the engine library and the run's error state, runs the stages
// in their order and answers the prerequisite manager as its host.
#pragma once
#include <windows.h>

#include <cstdint>
#include <memory>

#include "foundation/cleanup_list.h"
#include "launcher/media_preparation.h"
#include "launcher/recovery.h"
#include "launcher/setup_settings.h"
#include "prerequisites/prereq_mgr_callback.h"

class CSetup : public CSetupPrereqMgrCallback {
 public:
  explicit CSetup(lk::cleanup_list& cleanup);
  ~CSetup() override;
  CSetup(const CSetup&) = delete;
  CSetup& operator=(const CSetup&) = delete;

  // The run routine; returns the exit code.
  int run(HINSTANCE instance, const stringx& launcher_path, const stringx& command_line);

  // Records the first failure and unwinds to the innermost recovery scope.
  void check_result(std::int32_t code, int line) { errors_.check_result(code, line); }
  // Moves the initialization dialog's bar forward only.
  void set_init_progress(int position);

  CSetupSettings& settings() { return *settings_; }
  std::int32_t result_code() const { return result_code_; }
  const error_record& errors() const { return errors_; }
  const stringx& error_info() const { return error_info_; }

  // CSetupPrereqMgrCallback
  int admin_install_mode() override { return 0; }
  void add_cleanup_file(const stringx& path) override { cleanup_.add_file(path); }
  void add_cleanup_folder(const stringx& path) override { cleanup_.add_folder(path); }
  HWND host_window() override { return init_dialog_window_; }
  bool cancel_requested() override;
  void set_host_progress(int percent) override;
  void set_host_value(int, const stringx&, void*) override {}
  void get_host_string(stringx& result, int) override { result.clear(); }
  void set_resume_index(int index) override;
  int get_resume_index() override;
  bool get_host_flag(int) override { return false; }
  CSetupSettings* get_settings() override { return settings_.get(); }
  bool provide_setup_file(const stringx&, int, int, const stringx&, int) override { return true; }
  bool show_host_progress() override;
  void read_setup_value(stringx& result, const stringx& section, const stringx& key,
                        const stringx& default_value) override;
  int prepare_msi_restart(const stringx&) override { return 1; }
  int query_msi_restart() override { return 1; }
  void host_command_line(stringx&) override {}
  void debug_log_path(stringx& result) override { result.clear(); }
  bool skip_msi_gate() override { return false; }
  void note_restart_due(bool) override {}
  void set_host_status(const stringx& text) override;
  int host_holds_file(const stringx&) override { return 0; }
  void dialog_controls_created(HWND, HWND) override {}
  bool msi_may_run_now() override { return true; }
  void restart_command_line(stringx& result, const stringx& command_line) override;

 private:
  // Run steps, in their order.
  void prepare_media(stringx& command_line);
  bool read_settings(stringx& command_line);
  int relaunch_from_temp(const stringx& command_line);
  bool take_single_instance_mutex();
  void load_engine();
  std::int32_t run_stages();
  int failure_path(std::int32_t code);
  // The silent half of the error report: error text, trace, result file,
  // then the dialog or the plain message box.
  void show_error(bool message_only);

  lk::cleanup_list& cleanup_;
  std::unique_ptr<CSetupSettings> settings_;
  error_record errors_;
  stringx error_source_file_;
  bool is_privileged_ = false;
  HINSTANCE instance_handle_ = nullptr;
  HWND init_dialog_window_ = nullptr;
  std::int32_t result_code_ = 0;
  int progress_position_ = 0;
  DWORD start_tick_ = 0;
  int engine_state_ = 3;
  stringx error_info_;
  stringx error_text_override_;
  source_credentials credentials_;
  HMODULE engine_module_ = nullptr;
  HANDLE instance_mutex_ = nullptr;
};

// CSetup: the one object that lives for the whole run. It owns the
// settings, the engine library and the run's error state, runs the stages
// in their order and answers the prerequisite manager as its host.
#pragma once
#include <windows.h>

#include <cstdint>
#include <memory>

#include "foundation/cleanup_list.h"
#include "foundation/scoped_handles.h"
#include "foundation/temp_folder_lock.h"
#include "launcher/engine_hosting.h"
#include "launcher/media_preparation.h"
#include "launcher/recovery.h"
#include "contracts/setup_settings.h"
#include "launcher/stage_host.h"
#include "launcher/transfer_events.h"
#include "transfer/engine_transfer_texts.h"
#include "prerequisites/prereq_mgr_callback.h"
#include "ui/init_dialog.h"
#include "ui/setup_host.h"
#include "ui/wizard.h"

// The engine's transfer events are answered by a member object
// (transfer_events), which reports back through engine_progress_sink. The
// stages reach the run through stage_host, the windows through
// ui::setup_host, the engine steps through engine_window_host.
class CSetup : public CSetupPrereqMgrCallback,
               public engine_progress_sink,
               public stage_host,
               public ui::setup_host,
               public engine_window_host {
 public:
  explicit CSetup(lk::cleanup_list& cleanup);
  ~CSetup() override;
  CSetup(const CSetup&) = delete;
  CSetup& operator=(const CSetup&) = delete;

  // The run routine; returns the exit code.
  int run(HINSTANCE instance, const stringx& launcher_path, const stringx& command_line);

  std::int32_t result_code() const { return result_code_; }
  const error_record& errors() const { return errors_; }
  const stringx& error_info() const { return error_info_; }

  // stage_host (settings() also answers ui::setup_host)
  CSetupSettings& settings() override { return *settings_; }
  void check_result(std::int32_t code, int line) override { errors_.check_result(code, line); }
  [[noreturn]] void fail(std::int32_t code, int line) override { errors_.fail(code, line); }
  std::int32_t& result_code_ref() override { return result_code_; }
  engine_host& engine() override { return *engine_host_; }
  // The first-disk files from the internet, their transfer texts shown.
  std::int32_t fetch_internet_files() override;
  CSetupPrereqMgrCallback& prerequisite_host() override { return *this; }
  CWizard& wizard() override;
  ui::init_dialog& create_init_dialog() override;
  void destroy_init_dialog() override { init_dialog_.reset(); }
  // Forward only; also while the progress page shows the run's progress.
  void set_init_progress(int position) override;
  void enable_progress_buttons(bool enable) override;
  std::int32_t prepare_skin() override;

  // ui::setup_host
  void set_progress_window(ui::progress_view* view) override { progress_window_ = view; }

  // engine_window_host
  void enable_init_dialog_buttons() override { enable_progress_buttons(true); }
  void destroy_init_dialog_window() override;

  // CSetupPrereqMgrCallback
  int admin_install_mode() override { return 0; }
  void add_cleanup_file(const stringx& path) override { cleanup_.add_file(path); }
  void add_cleanup_folder(const stringx& path) override { cleanup_.add_folder(path); }
  HWND host_window() override { return init_dialog_ ? init_dialog_->window() : nullptr; }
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

  // engine_progress_sink
  bool init_dialog_exists() override { return init_dialog_ != nullptr; }
  int progress_position() override { return init_dialog_ ? init_dialog_->progress_position() : 0; }
  void send_progress(int position) override;
  // At most once a second, into the window that shows progress.
  void refresh_transfer_texts(DWORD start_tick, std::uint64_t total, std::uint64_t done) override;
  void report_transfer_rate(ULONG bytes_per_second) override;
  stringx product_text() override;

 private:
  // Run steps, in their order.
  int run_steps(HINSTANCE instance, const stringx& launcher_path, stringx command_line);
  void allow_dialogs();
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
  // The error text, its trace entry and the result file, without a dialog.
  void report_failure();
  // Reports a relaunch that could not copy or start the launcher; returns
  // the relaunch's exit code.
  int relaunch_failed(std::int32_t code);
  // The window that shows the run's progress now: the initialization
  // dialog while it has its window, else the progress page; or none.
  ui::progress_view* progress_view();

  lk::cleanup_list& cleanup_;
  std::unique_ptr<CSetupSettings> settings_;
  error_record errors_;
  stringx error_source_file_;
  bool packaged_ = false;  // the launcher carries its package appended
  stringx launcher_folder_;  // where the started launcher lies
  HINSTANCE instance_handle_ = nullptr;
  std::int32_t result_code_ = 0;
  stringx error_info_;
  stringx error_text_override_;
  engine_credentials credentials_;
  lk::scoped_module engine_module_;
  lk::scoped_kernel_handle instance_mutex_;
  lk::temp_folder_lock temp_lock_;  // tells later runs that temp_folder is in use
  // Declared in this order: the events outlive the engine that calls them.
  std::unique_ptr<transfer_events> events_;
  std::unique_ptr<engine_host> engine_host_;
  ui::progress_view* progress_window_ = nullptr;  // the progress page, while it has a window
  std::unique_ptr<ui::init_dialog> init_dialog_;
  std::unique_ptr<CWizard> wizard_;
  lk::engine_rate_reports rate_reports_{1000};  // the engine's reported rates, once a second
  DWORD transfer_texts_tick_ = 0;               // when the transfer texts were last written
  bool transfer_texts_written_ = false;
};

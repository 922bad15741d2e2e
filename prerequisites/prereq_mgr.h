// CSetupPrereqMgr: decides which of the package's prerequisites this machine
// needs and in which order, keeps the bookkeeping that carries the phase
// across a restart, and runs the prerequisite dialog. It reaches the setup
// only through its host interface, which it also offers to the dialog.
#pragma once
#include <windows.h>

#include <map>

#include "foundation/stringx.h"
#include "prerequisites/prereq_mgr_callback.h"

// The setup.ini section of the prerequisites and the media folder that holds
// their descriptions and files.
extern const wchar_t kPrerequisitesName[];

// One prerequisite of the scheduled list.
struct scheduled_prerequisite {
  bool selected = true;
  bool hidden = false;
  stringx prq_path;
  stringx command_line_override;
};

class CSetupPrereqMgr : public CSetupPrereqMgrCallback {
 public:
  // Sets the host's resume index to -1.
  explicit CSetupPrereqMgr(CSetupPrereqMgrCallback& host);

  // Builds the scheduled list for the comma-separated `features`; true when
  // it is not empty. needs_admin: a scheduled prerequisite needs
  // administrator rights; has_visible: one is not hidden.
  bool check(const stringx& features, bool& needs_admin, bool& has_visible);
  // The whole phase: 0 the setup may go on, 2 it must stop (cancelled,
  // failed, refused), 7 a restart is under way (the bookkeeping stays).
  // result_handle is handed to the dialog and keeps the caller's value.
  int run(int mode, const stringx& features, bool register_restart, HANDLE* result_handle);

  // Ascending by index.
  const std::map<int, scheduled_prerequisite>& scheduled() const { return scheduled_; }

  // The host's operations, forwarded unchanged.
  int admin_install_mode() override { return host_.admin_install_mode(); }
  void add_cleanup_file(const stringx& path) override { host_.add_cleanup_file(path); }
  void add_cleanup_folder(const stringx& path) override { host_.add_cleanup_folder(path); }
  HWND host_window() override { return host_.host_window(); }
  bool cancel_requested() override { return host_.cancel_requested(); }
  void set_host_progress(int percent) override { host_.set_host_progress(percent); }
  void set_host_value(int id, const stringx& text, void* reserved) override { host_.set_host_value(id, text, reserved); }
  void get_host_string(stringx& result, int id) override { host_.get_host_string(result, id); }
  void set_resume_index(int index) override { host_.set_resume_index(index); }
  int get_resume_index() override { return host_.get_resume_index(); }
  bool get_host_flag(int id) override { return host_.get_host_flag(id); }
  CSetupSettings* get_settings() override { return host_.get_settings(); }
  bool provide_setup_file(const stringx& name, int r1, int r2, const stringx& target, int r3) override {
    return host_.provide_setup_file(name, r1, r2, target, r3);
  }
  bool show_host_progress() override { return host_.show_host_progress(); }
  void read_setup_value(stringx& result, const stringx& section, const stringx& key,
                        const stringx& default_value) override {
    host_.read_setup_value(result, section, key, default_value);
  }
  int prepare_msi_restart(const stringx& path) override { return host_.prepare_msi_restart(path); }
  int query_msi_restart() override { return host_.query_msi_restart(); }
  void host_command_line(stringx& result) override { host_.host_command_line(result); }
  void debug_log_path(stringx& result) override { host_.debug_log_path(result); }
  bool skip_msi_gate() override { return host_.skip_msi_gate(); }
  void note_restart_due(bool due) override { host_.note_restart_due(due); }
  void set_host_status(const stringx& text) override { host_.set_host_status(text); }
  int host_holds_file(const stringx& name) override { return host_.host_holds_file(name); }
  void dialog_controls_created(HWND control_1001, HWND control_1003) override {
    host_.dialog_controls_created(control_1001, control_1003);
  }
  bool msi_may_run_now() override { return host_.msi_may_run_now(); }
  void restart_command_line(stringx& result, const stringx& command_line) override {
    host_.restart_command_line(result, command_line);
  }

 private:
  // The [LKSetupPrerequisites] value of the key formatted with n.
  stringx setup_value(const wchar_t* key_format, int n);

  CSetupPrereqMgrCallback& host_;
  std::map<int, scheduled_prerequisite> scheduled_;
};

// The setup stages' entry: CSetupPrereqMgr(host).run(mode, features,
// allow_restart, nothing), whose result it returns.
int run_prerequisite_manager(CSetupPrereqMgrCallback& host, int mode, const stringx& features, bool allow_restart);

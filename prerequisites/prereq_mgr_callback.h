// The host interface of the prerequisite manager: everything the
// prerequisite subsystem may ask of the setup that runs it, in the order of
// the interface. The launcher's CSetup implements it.
#pragma once
#include <windows.h>

#include "foundation/stringx.h"

// Lets the prerequisite code ask the setup for values, files, progress and restart handling
// without knowing its class. CSetupPrereqMgr holds a reference to one implementation and is itself
// another that forwards the calls, so the dialog can be given the manager as its host. Text comes
// back through reference parameters. The operations are pure virtual, so a new one must be added
// to each implementer, the manager's forwarding included.
class CSetupSettings;

class CSetupPrereqMgrCallback {
 public:
  virtual ~CSetupPrereqMgrCallback() {}
  virtual int admin_install_mode() = 0;
  virtual void add_cleanup_file(const stringx& path) = 0;
  virtual void add_cleanup_folder(const stringx& path) = 0;
  virtual HWND host_window() = 0;
  virtual bool cancel_requested() = 0;
  virtual void set_host_progress(int percent) = 0;
  virtual void set_host_value(int id, const stringx& text, void* reserved) = 0;
  virtual void get_host_string(stringx& result, int id) = 0;
  // check skips entries whose number is at or below this index; -1 means that nothing is skipped.
  virtual void set_resume_index(int index) = 0;
  virtual int get_resume_index() = 0;
  virtual bool get_host_flag(int id) = 0;
  virtual CSetupSettings* get_settings() = 0;
  virtual bool provide_setup_file(const stringx& name, int reserved1, int reserved2, const stringx& target,
                                  int reserved3) = 0;
  // When the manager asks for this and gets false, its run ends with 2.
  virtual bool show_host_progress() = 0;
  virtual void read_setup_value(stringx& result, const stringx& section, const stringx& key,
                                const stringx& default_value) = 0;
  virtual int prepare_msi_restart(const stringx& path) = 0;
  virtual int query_msi_restart() = 0;
  virtual void host_command_line(stringx& result) = 0;
  virtual void debug_log_path(stringx& result) = 0;
  virtual bool skip_msi_gate() = 0;
  virtual void note_restart_due(bool due) = 0;
  virtual void set_host_status(const stringx& text) = 0;
  virtual int host_holds_file(const stringx& name) = 0;
  virtual void dialog_controls_created(HWND control_1001, HWND control_1003) = 0;
  virtual bool msi_may_run_now() = 0;
  virtual void restart_command_line(stringx& result, const stringx& command_line) = 0;
};

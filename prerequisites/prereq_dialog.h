// LkPreReqDlg: the prerequisite phase's user interface and its installation
// loop. It lists what will be installed, lets the user start or cancel,
// shows progress while each prerequisite is fetched and run, and restarts
// the launcher elevated when rights are missing. Without a window (silent
// runs, hidden prerequisites only) the loop runs alone and its texts and
// progress go to the host's dialog.
#pragma once
#include <windows.h>

#include <cstdint>
#include <memory>

#include "foundation/scoped_handles.h"
#include "foundation/stringx.h"
#include "transfer/progress_calculator.h"

class CSetupPrereqMgr;
class CSetupWindowImage;
class CSetupPreRequisite;
class CSetupSettings;
struct scheduled_prerequisite;

namespace prq {
// The verbose-log source label of the dialog and its installation loop.
extern const wchar_t kDialogLogSource[];
// The phase's cancel flag: set by Cancel, read by the loop, the download
// callback and the installer's progress handler.
volatile bool& prerequisite_cancel_flag();
}  // namespace prq

class LkPreReqDlg : public lk::ProgressCalculator {
 public:
  explicit LkPreReqDlg(CSetupPrereqMgr& manager);
  ~LkPreReqDlg() override;
  LkPreReqDlg(const LkPreReqDlg&) = delete;
  LkPreReqDlg& operator=(const LkPreReqDlg&) = delete;

  void set_mode(int mode) { mode_ = mode; }
  void set_register_restart(bool allowed) { register_restart_ = allowed; }
  void set_needs_elevation(bool needed) { needs_elevation_ = needed; }
  // The phase's feature list, which run() otherwise stores.
  void set_features_for_testing(const stringx& features) { features_ = features; }

  // The phase: 0 done, 7 a restart is due, 9 stopped (also when refused
  // before it starts), 6 when Install was pressed with execution switched
  // off, or the exit code of the elevated launcher. result_handle is never filled.
  int run(HINSTANCE instance, const stringx& features, bool hidden_only, HANDLE* result_handle);

  // The installation loop: 0, 7 or 9 as for run; the elevated restart
  // instead when rights are missing.
  int install_all();

  // Operations of the loop; each falls back to the host's dialog, or does
  // nothing, when this dialog is not shown.
  void set_row_status(int row, unsigned string_id);
  void set_status_text(const stringx& text);
  // A message box owned by the dialog; `default_answer` in a silent run.
  int ask(const stringx& text, UINT style, int default_answer);
  bool cancel_requested();
  void set_percent(int percent);
  void download_progress(std::uint64_t done);
  void start_stop_progress(bool on);
  void first_download();

  // Records that prerequisite `index` is about to start, and (when allowed)
  // the RunOnce command that resumes the setup after a restart.
  void register_resume(int index);
  // The folder that holds the prerequisite's files, found on the media or
  // downloaded and verified; empty when they cannot be had.
  stringx download_files(CSetupPreRequisite& requisite, const stringx& download_root, int row);
  // Fetches file `index` to `target` and verifies it; true only for a
  // complete file whose checksum (when given) matches. May replace the
  // description from its AltPrqURL, updating file_count and target.
  bool download_file(CSetupPreRequisite& requisite, stringx& target, int index, int& file_count);
  // Copies the URL to the file with progress; false when the copy failed.
  bool download_to_file(const stringx& url, const stringx& local_path);
  bool ask_retry(const stringx& url, const stringx& file);
  bool ask_restart();
  // The MD5 digest of the file as 32 upper-case hexadecimal digits; empty
  // when it cannot be read.
  static stringx md5_text(const stringx& path);

  // The elevated copy's command-line arguments (without the program).
  stringx elevated_arguments();
  int elevated_restart();

  // The download callback's answers, per copy code.
  int on_copy_event(int code, const wchar_t* text, std::uint64_t number);

  HWND window() const { return window_; }
  bool quiet() const;

 private:
  int install_one(int index, const scheduled_prerequisite& entry, int& row);
  bool run_prerequisite(CSetupPreRequisite& requisite, const stringx& data_folder);
  bool handle_restart(CSetupPreRequisite& requisite, int& result);
  bool check_installed(CSetupPreRequisite& requisite, const stringx& prq_path, int row);
  bool msi_gate(CSetupPreRequisite& requisite, int& result);
  stringx text(unsigned id, const wchar_t* a1 = nullptr, const wchar_t* a2 = nullptr);
  // ask() with the text of string `id` around `insert`.
  int ask_about(unsigned id, const wchar_t* insert, UINT style, int default_answer);
  // setup.ini's product name; empty without settings.
  const wchar_t* product_name() const;
  HWND progress_bar();
  void restart_windows();
  void pump_messages();
  // The dialog window's part (its own file).
  int run_window(HINSTANCE instance);
  static INT_PTR CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void on_init(HWND window);
  void fill_list();
  // Both list columns as wide as their texts and headers.
  void fit_columns();
  // The dialog control's text: string `string_id` around `insert`.
  void set_control_text(int control, unsigned string_id, const wchar_t* insert = nullptr);
  void on_install();
  void on_cancel();
  void refresh_download_texts(std::uint64_t done);
  void start_download_texts(std::uint64_t total);
  void start_animation(HWND bar);
  void stop_animation();
  static DWORD WINAPI animation_proc(void* context);

  CSetupPrereqMgr& manager_;
  CSetupSettings* settings_;
  bool installing_ = false;
  bool downloading_ = false;
  bool layout_adjusted_ = false;
  stringx current_name_;
  bool execution_off_ = false;
  int mode_ = 1;
  bool register_restart_ = false;
  bool needs_elevation_ = false;
  bool current_hidden_ = false;
  stringx features_;
  bool hidden_only_ = false;
  HWND window_ = nullptr;
  HWND list_ = nullptr;
  HWND bar_ = nullptr;
  int last_percent_ = -1;
  std::uint64_t download_total_ = 0;
  DWORD last_text_update_ = 0;
  stringx current_url_;
  stringx current_file_;
  lk::scoped_font font_;
  std::unique_ptr<CSetupWindowImage> window_image_;
  DWORD saved_bar_style_ = 0;
  lk::scoped_kernel_handle animation_thread_;
  HWND animated_bar_ = nullptr;
  volatile bool animation_stop_ = false;
  static LkPreReqDlg* current_;
};

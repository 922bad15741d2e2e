// CAutoMsiProgress: while a Windows Installer package installs in this
// process, relays the installer's user, action and progress messages to the
// launcher's progress bar and status text, and answers IDCANCEL once the
// user asked to cancel. Restores the installer's handler when destroyed.
#pragma once
#include <windows.h>

#include <msi.h>

#include "prerequisites/msi_progress_model.h"

namespace prq {

class CAutoMsiProgress {
 public:
  // Installs this object as the installer's external handler; the windows
  // and the cancel flag may be null. quiet: the run shows no message box.
  // Throws CSehException when the installer faults.
  CAutoMsiProgress(HWND progress_bar, HWND status_text, const volatile bool* cancel_flag, bool right_to_left,
                   bool quiet);
  virtual ~CAutoMsiProgress();
  CAutoMsiProgress(const CAutoMsiProgress&) = delete;
  CAutoMsiProgress& operator=(const CAutoMsiProgress&) = delete;

  // Called after every change of the bar; does nothing here.
  virtual void progress_notification(int position, int total) {}

  // One installer message as the external handler receives it; the answer
  // goes back to the installer.
  int on_message(UINT type, const wchar_t* message);

 private:
  static INT CALLBACK handler(LPVOID context, UINT type, LPCWSTR message);
  void apply(const bar_update& u);
  int cancel_answer() const;
  int show_user_message(UINT type, const wchar_t* message);

  HWND progress_bar_;
  HWND status_text_;
  const volatile bool* cancel_flag_;
  msi_progress_model model_;
  bool right_to_left_;
  bool quiet_;
  int answer_ = 0;
  INSTALLUI_HANDLERW previous_handler_ = nullptr;
  INSTALLUILEVEL previous_level_ = INSTALLUILEVEL_NOCHANGE;
};

}  // namespace prq

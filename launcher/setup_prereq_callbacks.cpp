// CSetup's answers to the prerequisite manager: the host side of the
// prerequisite phase (clean-up list, initialization dialog, settings,
// setup.ini, the resume index and the command line for a later restart).
#include <windows.h>

#include "foundation/inifile.h"
#include "launcher/options.h"
#include "launcher/setup.h"
#include "ui/cancel_request.h"
#include "ui/init_dialog.h"

namespace {

// The value the prerequisite manager stores across its calls.
int g_resume_index = -1;

}  // namespace

bool CSetup::cancel_requested() { return ui::cancel_requested(); }

void CSetup::set_host_progress(int percent) {
  if (init_dialog_) init_dialog_->reset_progress();
  set_init_progress(percent);
}

void CSetup::set_resume_index(int index) { g_resume_index = index; }
int CSetup::get_resume_index() { return g_resume_index; }

bool CSetup::show_host_progress() {
  if (!init_dialog_) return true;
  if (!settings_->hide_progress) init_dialog_->show();
  init_dialog_->enable_buttons(true);
  return true;
}

void CSetup::read_setup_value(stringx& result, const stringx& section, const stringx& key,
                              const stringx& default_value) {
  result = read_ini_string(settings_->ini_path, section, key, default_value);
}

void CSetup::set_host_status(const stringx& text) {
  if (init_dialog_) init_dialog_->set_status(text);
}

void CSetup::restart_command_line(stringx& result, const stringx& command_line) {
  result = ::restart_command_line(*settings_, command_line);
}

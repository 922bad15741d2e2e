// CSetup's side of the launcher's windows: it owns the wizard and the
// initialization dialog object, keeps which window shows the run's
// progress, and prepares the package's skin for the start-up.
#include "launcher/media_preparation.h"
#include "launcher/setup.h"
#include "ui/skin_registry.h"

CWizard& CSetup::wizard() {
  if (!wizard_) wizard_.reset(new CWizard(*this));
  return *wizard_;
}

ui::init_dialog& CSetup::create_init_dialog() {
  init_dialog_.reset(new ui::init_dialog(*settings_));
  return *init_dialog_;
}

void CSetup::destroy_init_dialog_window() {
  if (init_dialog_) init_dialog_->destroy_window();
}

ui::progress_view* CSetup::progress_view() {
  if (init_dialog_ && init_dialog_->has_window()) return init_dialog_.get();
  return progress_window_ && progress_window_->has_window() ? progress_window_ : nullptr;
}

void CSetup::set_init_progress(int position) {
  // The initialization dialog object keeps the position even when the
  // progress page shows it instead.
  if (!init_dialog_ || !init_dialog_->set_progress(position)) return;
  if (!init_dialog_->has_window()) send_progress(position);
}

void CSetup::send_progress(int position) {
  if (ui::progress_view* view = progress_view()) view->show_position(position);
}

void CSetup::enable_progress_buttons(bool enable) {
  if (ui::progress_view* view = progress_view()) view->enable_buttons(enable);
}

std::int32_t CSetup::prepare_skin() {
  const CSetupSettings& s = *settings_;
  if (s.skin.empty()) return 0;
  stringx file = stringx(s.source_folder).append_path(s.skin.c_str());
  if (!s.no_engine) {
    // A skin that cannot be copied is read where it lies.
    stringx copy = stringx(s.temp_folder).append_path(s.skin.c_str());
    if (copy_to_temp(file, copy, cleanup_) == 0) file = copy;
  }
  // A skin that cannot be read leaves the windows in their plain look.
  stringx temp(MAX_PATH + 1, L'\0');
  temp.resize(GetTempPathW(MAX_PATH + 1, &temp[0]));
  ui::load_skin(ui::get_skin_registry(), file, temp, true);
  return 0;
}

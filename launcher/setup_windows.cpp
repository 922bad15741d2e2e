// CSetup's side of the launcher's windows: it owns the wizard and the
// initialization dialog object, keeps which window shows the run's
// progress, and prepares the package's skin for the start-up.
#include "foundation/file_copy.h"
#include "launcher/media_preparation.h"
#include "launcher/setup.h"
#include "ui/message_pump.h"
#include "ui/transfer_string_lookup.h"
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
  stringx file = path_in(s.source_folder, s.skin.c_str());
  if (!s.no_engine) {
    // A skin that cannot be copied is read where it lies.
    stringx copy = path_in(s.temp_folder, s.skin.c_str());
    if (copy_to_temp(file, copy, cleanup_) == 0) file = copy;
  }
  // A skin that cannot be read leaves the windows in their plain look.
  wchar_t temp[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
  // A longer answer is the size the path would need: nothing was written.
  ui::load_skin(ui::get_skin_registry(), file, stringx(temp, length <= MAX_PATH ? length : 0), true);
  return 0;
}

void CSetup::refresh_transfer_texts(DWORD start_tick, std::uint64_t total, std::uint64_t done) {
  ui::progress_view* view = progress_view();
  const DWORD now = GetTickCount();
  // Labels rewritten faster than they can be read only flicker.
  if (!view || (transfer_texts_written_ && now - transfer_texts_tick_ < 1000)) return;
  const string_table_transfer_strings strings(settings_.get());
  lk::engine_progress_texts texts;
  if (!lk::engine_progress_update(strings, start_tick, now, total, done, &texts)) return;
  if (!texts.time_left.empty()) view->set_time_left_text(texts.time_left);
  view->set_rate_text(texts.rate);
  transfer_texts_tick_ = now;
  transfer_texts_written_ = true;
}

void CSetup::report_transfer_rate(ULONG bytes_per_second) {
  ui::progress_view* view = progress_view();
  if (!view || !rate_reports_.report(bytes_per_second, GetTickCount())) return;
  const string_table_transfer_strings strings(settings_.get());
  view->set_rate_text(lk::engine_reported_rate_text(strings, bytes_per_second));
}

namespace {

// The launcher's own download of the first-disk files, file by file: the
// progress page's time left and rate, the windows kept alive meanwhile.
struct fetch_progress {
  CSetup* setup;
  DWORD start_tick = 0;
  std::uint64_t total = 0;

  static int on_copy(void* context, int code, const wchar_t*, std::uint32_t low, std::uint32_t high) {
    auto* self = static_cast<fetch_progress*>(context);
    const std::uint64_t number = (std::uint64_t(high) << 32) | low;
    if (code == lk::copy_source_size) {
      self->start_tick = GetTickCount();
      self->total = number == ~std::uint64_t(0) ? 0 : number;
    } else if (code == lk::copy_progress) {
      if (self->total) self->setup->refresh_transfer_texts(self->start_tick, self->total, number);
      ui::dispatch_waiting_messages(8);
    }
    return lk::copy_continue;
  }
};

// Installs the copy callback for the lifetime of the object.
class scoped_copy_callback {
 public:
  scoped_copy_callback(lk::copy_callback callback, void* context) { lk::set_copy_callback(callback, context); }
  ~scoped_copy_callback() { lk::set_copy_callback(nullptr, nullptr); }
  scoped_copy_callback(const scoped_copy_callback&) = delete;
  scoped_copy_callback& operator=(const scoped_copy_callback&) = delete;
};

}  // namespace

std::int32_t CSetup::fetch_internet_files() {
  // With a callback the copy asks each source for its size first, one more
  // request per file: only worth it when there is a window to show texts in.
  if (!progress_view()) return ::fetch_internet_files(*settings_, cleanup_, errors_);
  fetch_progress progress{this};
  scoped_copy_callback callback(&fetch_progress::on_copy, &progress);
  return ::fetch_internet_files(*settings_, cleanup_, errors_);
}

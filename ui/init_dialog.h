// The initialization dialog: a small window with the product's "preparing"
// text, a progress bar and Cancel, shown while the run prepares the engine.
// The object owns its window and control ids; the run asks it to show, to
// move the bar forward, to set the status text and to enable its buttons.
#pragma once
#include <windows.h>

#include <cstdint>

#include "contracts/setup_settings.h"
#include "ui/setup_host.h"

namespace ui {

class init_dialog : public progress_view {
 public:
  explicit init_dialog(const CSetupSettings& settings) : settings_(settings) {}
  ~init_dialog() override { destroy_window(); }
  init_dialog(const init_dialog&) = delete;
  init_dialog& operator=(const init_dialog&) = delete;

  // Makes the window (once) and brings it to the foreground, in the
  // bottom-right corner while a splash picture shows. 0, also in a silent
  // run where nothing is made; the window's HRESULT when it cannot be made.
  std::int32_t show();
  void destroy_window();
  // The window for message boxes it owns; null when there is none.
  HWND window() const { return window_; }

  // Moves the bar to `position` only when it is beyond the last position
  // set (true then); the position is kept also while there is no window.
  bool set_progress(int position);
  int progress_position() const { return position_; }
  // Forgets the last position, so that a new sequence starts from 0.
  void reset_progress() { position_ = 0; }

  // progress_view
  void show_position(int position) override;
  void set_status(const stringx& text) override;
  void enable_buttons(bool enable) override;
  void set_time_left_text(const stringx&) override {}
  void set_rate_text(const stringx&) override {}
  bool has_window() const override { return window_ != nullptr; }

 private:
  static INT_PTR CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void on_init(HWND window);
  bool cancel_enabled() const;

  const CSetupSettings& settings_;
  HWND window_ = nullptr;
  int position_ = 0;
};

}  // namespace ui

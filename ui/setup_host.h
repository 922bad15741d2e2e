// What the launcher's windows need of the run, and what the run needs of
// the window that shows its progress. CSetup implements setup_host; the
// initialization dialog and the wizard's progress page are progress views.
// Neither side hands out window handles or control ids.
#pragma once
#include "foundation/stringx.h"
#include "contracts/setup_settings.h"

namespace ui {

// A window that shows the run's progress.
class progress_view {
 public:
  virtual ~progress_view() = default;
  // Puts the bar at position (0-100) as it is, forward or back.
  virtual void show_position(int position) = 0;
  // The status line under the title.
  virtual void set_status(const stringx& text) = 0;
  // Enables or disables Cancel (and Help, where there is one).
  virtual void enable_buttons(bool enable) = 0;
  // The transfer texts: time left and rate (empty clears them).
  virtual void set_time_left_text(const stringx& text) = 0;
  virtual void set_rate_text(const stringx& text) = 0;
  // False once its window is gone.
  virtual bool has_window() const = 0;
};

// The setup as the windows see it (the wizard's "setup reference").
class setup_host {
 public:
  virtual ~setup_host() = default;
  // The run's settings: options, package settings, languages, instances.
  virtual CSetupSettings& settings() = 0;
  // The progress page announces itself when its window is made and
  // withdraws (null) when it goes; the transfer texts are written there.
  virtual void set_progress_window(progress_view* view) = 0;
};

}  // namespace ui

// What the stage sequences need of the run: its settings and error state,
// the engine steps, the prerequisite host, and the windows the start-up
// shows. CSetup implements it; the stages never reach CSetup itself.
#pragma once
#include <cstdint>

#include "launcher/engine_hosting.h"
#include "launcher/recovery.h"
#include "contracts/setup_settings.h"
#include "prerequisites/prereq_mgr_callback.h"

class CWizard;
namespace ui {
class init_dialog;
}

class stage_host {
 public:
  virtual ~stage_host() = default;

  virtual CSetupSettings& settings() = 0;
  // Records the first failure and unwinds to the innermost recovery scope.
  virtual void check_result(std::int32_t code, int line) = 0;
  // The same where the stage knows it has failed; never returns.
  [[noreturn]] virtual void fail(std::int32_t code, int line) = 0;
  virtual std::int32_t& result_code_ref() = 0;
  // The engine steps; exists from the engine library's load to the run's end.
  virtual engine_host& engine() = 0;
  // Main stage 8 for an internet source: 0 or the failure code.
  virtual std::int32_t fetch_internet_files() = 0;
  // The host the prerequisite manager runs with.
  virtual CSetupPrereqMgrCallback& prerequisite_host() = 0;

  // The wizard, made on first use; lives until the run ends.
  virtual CWizard& wizard() = 0;
  // The initialization dialog object: made at the first main stage,
  // destroyed (with its window) at the last.
  virtual ui::init_dialog& create_init_dialog() = 0;
  virtual void destroy_init_dialog() = 0;
  // Moves the progress bar of the window that shows progress, forward only.
  virtual void set_init_progress(int position) = 0;
  // Enables or disables Cancel (and Help) of the window that shows progress.
  virtual void enable_progress_buttons(bool enable) = 0;
  // Copies the package's skin for the run and loads it: 0 or an HRESULT.
  virtual std::int32_t prepare_skin() = 0;
};

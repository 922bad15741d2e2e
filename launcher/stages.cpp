// The stage sequences after the run's preparation: the main stages with
// their progress positions, the minimum display time and the hand-over of
// the wizard to the engine, and the resume stages after a restart. Each
// sequence is a recovery scope whose code goes back to the run.
#include "launcher/stages.h"

#include <windows.h>

#include "foundation/pending_operations.h"
#include "foundation/user_rights.h"
#include "launcher/result_codes.h"
#include "launcher/startup_interface.h"
#include "ui/cancel_request.h"
#include "ui/splash.h"
#include "ui/message_pump.h"
#include "ui/wizard.h"

namespace {

// Main stage 13: the rest of the minimum display time, counted from
// start_tick, with the windows kept alive; a cancel ends the wait.
bool wait_minimum_display_time(const CSetupSettings& s, DWORD start_tick) {
  if (s.quiet()) return true;
  const DWORD minimum = DWORD(s.splash_time > 0 ? s.splash_time : 0) * 1000;
  while (!ui::cancel_requested()) {
    const DWORD spent = GetTickCount() - start_tick;
    if (spent >= minimum) break;
    const DWORD step = minimum - spent < 1000 ? minimum - spent : 1000;
    ui::wait_with_messages(step, ui::cancel_requested);
  }
  return !ui::cancel_requested();
}

// Main stage 4: a per-machine package needs an administrator or power user.
bool rights_suffice(const CSetupSettings& s) {
  int all_users = int(GetPrivateProfileIntW(L"Startup", L"AllUsers", 0, s.ini_path.c_str()));
  if (s.show_identity_error) return false;
  return !(all_users != 0 && !lk::is_privileged());
}

// Main stage 14: the splash goes, the engine gets the wizard's frame when it
// shows, and the launcher's own windows make way. A frame the engine took
// stays until the engine has run: the engine shows its pages in it.
bool hand_over_windows(stage_host& host) {
  ui::hide_splash(true);
  CWizard& wizard = host.wizard();
  const bool handed = host.engine().hand_over_window(wizard.frame());
  if (!host.settings().quiet()) {
    if (handed) wizard.hide_pages();
    else wizard.destroy_frame();
  }
  return handed;
}

// Main stages 5 to 12: each step with its check position and the first of
// the two progress positions that follow it. The internet step (no engine
// step) runs only for a package read from a URL.
const struct {
  std::int32_t (engine_host::*step)();
  int line;
  int progress;
} kMainSteps[] = {
    {&engine_host::register_type_library, 429, 15},
    {&engine_host::create_engine_object, 432, 25},
    {nullptr, 436, 35},
    {&engine_host::open_package_header, 439, 45},
    {&engine_host::prepare_support_folders, 442, 75},
    {&engine_host::pass_language_and_command_line, 445, 85},
    {&engine_host::first_preparation, 448, 95},
};

// The resume stages after the pending file operations, with their check positions.
const struct {
  std::int32_t (engine_host::*step)();
  int line;
} kResumeSteps[] = {
    {&engine_host::register_type_library, 375},
    {&engine_host::create_engine_object, 377},
    {&engine_host::pass_language_and_command_line, 379},
    {&engine_host::open_package_header, 381},
    {&engine_host::prepare_support_folders, 382},
    {&engine_host::resume_preparation, 384},
    {&engine_host::run_engine, 386},
};

}  // namespace

std::int32_t run_main_stages(stage_host& host) {
  std::int32_t ignored = 0;
  return run_recovery_scope(ignored, 0, [&] {
    const CSetupSettings& s = host.settings();
    engine_host& engine = host.engine();
    host.create_init_dialog();
    host.check_result(run_startup_interface(host), 419);
    host.enable_progress_buttons(false);
    const DWORD start_tick = GetTickCount();
    host.set_init_progress(5);
    if (!rights_suffice(s)) host.fail(failure::no_rights, 426);
    host.set_init_progress(10);
    for (const auto& step : kMainSteps) {
      if (step.step) host.check_result((engine.*step.step)(), step.line);
      else if (s.from_internet) host.check_result(host.fetch_internet_files(), step.line);
      host.set_init_progress(step.progress);
      host.set_init_progress(step.progress + 5);
    }
    if (!wait_minimum_display_time(s, start_tick)) host.fail(failure::cancelled, 455);
    const bool handed = hand_over_windows(host);
    host.check_result(engine.second_preparation(), 462);
    host.check_result(engine.run_engine(), 464);
    if (handed) host.wizard().destroy_frame();
    host.destroy_init_dialog();
  });
}

std::int32_t run_resume_stages(stage_host& host) {
  std::int32_t ignored = 0;
  return run_recovery_scope(ignored, 0, [&] {
    engine_host& engine = host.engine();
    host.check_result(lk::process_pending_operations(), 371);
    for (const auto& step : kResumeSteps) host.check_result((engine.*step.step)(), step.line);
  });
}

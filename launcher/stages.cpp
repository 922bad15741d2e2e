// The stage sequences after the run's preparation: the main stages with
// their progress positions, the resume stages after a restart, the start-up
// user interface and the prerequisite stage. Each sequence is a recovery
// scope whose code goes back to the run.
#include "launcher/stages.h"

#include <windows.h>

#include "foundation/pending_operations.h"
#include "foundation/registry.h"
#include "foundation/user_rights.h"
#include "launcher/result_codes.h"
#include "launcher/setup.h"
#include "prerequisites/prereq_mgr.h"
#include "ui/cancel_request.h"

namespace {

// Main stage 13: the rest of the minimum display time, in steps of a second
// with the dialogs kept alive; a cancel ends the wait.
bool wait_minimum_display_time(CSetup& setup, DWORD start_tick) {
  const CSetupSettings& s = setup.settings();
  if (s.quiet()) return true;
  DWORD minimum = DWORD(s.splash_time > 0 ? s.splash_time : 0) * 1000;
  while (GetTickCount() - start_tick < minimum) {
    if (ui::cancel_requested()) return false;
    Sleep(1000);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  return !ui::cancel_requested();
}

// Main stage 4: a per-machine package needs an administrator or power user.
bool rights_suffice(CSetup& setup) {
  const CSetupSettings& s = setup.settings();
  int all_users = int(GetPrivateProfileIntW(L"Startup", L"AllUsers", 0, s.ini_path.c_str()));
  if (s.show_identity_error) return false;
  return !(all_users != 0 && !lk::is_privileged());
}

stringx uninstall_log_file(const stringx& install_guid) {
  stringx key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + install_guid;
  stringx log = lk::read_registry_string(HKEY_LOCAL_MACHINE, key, L"LogFile", L"");
  if (log.empty()) log = lk::read_registry_string(HKEY_CURRENT_USER, key, L"LogFile", L"");
  return log;
}

}  // namespace

std::int32_t run_prerequisite_stage(CSetup& setup) {
  const CSetupSettings& s = setup.settings();
  if (!s.install_guid.empty()) {
    // A package started from the installed product's own copy has had its
    // prerequisites installed already.
    stringx log_folder = uninstall_log_file(s.install_guid).path_directory();
    stringx source = s.source_folder;
    log_folder.remove_backslash();
    source.remove_backslash();
    if (!log_folder.empty() && log_folder.equals(source)) return 0;
  }
  int result = run_prerequisite_manager(setup, 1, stringx(), true);
  return result != 0 ? failure::cancelled : 0;
}

std::int32_t run_startup_interface(CSetup& setup) {
  std::int32_t& result_code = setup.result_code_ref();
  return run_recovery_scope(result_code, result::startup_ui, [&] {
    if (setup.settings().quiet()) {
      run_prerequisite_stage(setup);  // its result is not the run's in a silent run
      return;
    }
    // The interactive start-up (skin, frame, language and instance pages,
    // splash) belongs to the dialogs; without them only the prerequisites run.
    setup.check_result(run_prerequisite_stage(setup), 1018);
  });
}

std::int32_t run_main_stages(CSetup& setup) {
  std::int32_t ignored = 0;
  return run_recovery_scope(ignored, 0, [&] {
    engine_host& engine = setup.engine();
    setup.check_result(run_startup_interface(setup), 419);
    DWORD start_tick = GetTickCount();
    setup.set_init_progress(5);
    if (!rights_suffice(setup)) setup.fail(failure::no_rights, 426);
    setup.set_init_progress(10);
    setup.check_result(engine.register_type_library(), 429);
    setup.set_init_progress(15);
    setup.set_init_progress(20);
    setup.check_result(engine.create_engine_object(), 432);
    setup.set_init_progress(25);
    setup.set_init_progress(30);
    if (setup.settings().from_internet) setup.check_result(setup.fetch_internet_files(), 436);
    setup.set_init_progress(35);
    setup.set_init_progress(40);
    setup.check_result(engine.open_package_header(), 439);
    setup.set_init_progress(45);
    setup.set_init_progress(50);
    setup.check_result(engine.prepare_support_folders(), 442);
    setup.set_init_progress(75);
    setup.set_init_progress(80);
    setup.check_result(engine.pass_language_and_command_line(), 445);
    setup.set_init_progress(85);
    setup.set_init_progress(90);
    setup.check_result(engine.first_preparation(), 448);
    setup.set_init_progress(95);
    setup.set_init_progress(100);
    if (!wait_minimum_display_time(setup, start_tick)) setup.fail(failure::cancelled, 455);
    engine.hand_over_window(setup.wizard_window());
    setup.check_result(engine.second_preparation(), 462);
    setup.check_result(engine.run_engine(), 464);
  });
}

std::int32_t run_resume_stages(CSetup& setup) {
  std::int32_t ignored = 0;
  return run_recovery_scope(ignored, 0, [&] {
    engine_host& engine = setup.engine();
    setup.check_result(lk::process_pending_operations(), 371);
    setup.check_result(engine.register_type_library(), 375);
    setup.check_result(engine.create_engine_object(), 377);
    setup.check_result(engine.pass_language_and_command_line(), 379);
    setup.check_result(engine.open_package_header(), 381);
    setup.check_result(engine.prepare_support_folders(), 382);
    setup.check_result(engine.resume_preparation(), 384);
    setup.check_result(engine.run_engine(), 386);
  });
}

// The start-up user interface: the compact form shows the language dialog
// and the initialization dialog; the wizard form shows the instance page,
// the language page and the progress page in the wizard's frame. Both run
// the prerequisites before the run shows its progress.
#include "launcher/startup_interface.h"

#include "foundation/registry.h"
#include "launcher/installed_instances.h"
#include "launcher/language_choice.h"
#include "launcher/media_preparation.h"
#include "launcher/result_codes.h"
#include "prerequisites/prereq_mgr.h"
#include "ui/splash.h"
#include "ui/init_dialog.h"
#include "ui/language_dialog.h"
#include "ui/message_pump.h"
#include "ui/wizard.h"

namespace {

stringx uninstall_log_file(const stringx& install_guid) {
  const stringx key = uninstall_entry_path(install_guid);
  stringx log;
  for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    log = lk::read_registry_string(root, key, L"LogFile", L"");
    if (!log.empty()) break;
  }
  return log;
}

// Steps 4.1 to 4.4: language dialog, prerequisites, splash, initialization dialog.
void run_compact_form(stage_host& host) {
  CSetupSettings& s = host.settings();
  if (language_dialog_wanted(s)) {
    host.check_result(ui::run_language_dialog(s), 977);
    host.check_result(host.wizard().create_frame(), 980);
  }
  host.check_result(run_prerequisite_stage(host), 987);
  if (!s.hide_splash_image) ui::show_splash(find_splash_image(s));
  if (!s.hide_progress) host.check_result(host.create_init_dialog().show(), 993);
}

// Steps 5.1 to 5.5: instance page, language page, prerequisites, splash, progress page.
void run_wizard_form(stage_host& host) {
  CSetupSettings& s = host.settings();
  CWizard& wizard = host.wizard();
  if (s.show_instance_page) {
    host.check_result(wizard.run_instance_page(), 1001);
    // The chosen instance may have its own language.
    choose_language(s, 0);
    host.check_result(wizard.create_frame(), 1001);
  }
  if (language_dialog_wanted(s)) host.check_result(wizard.run_language_page(), 1012);
  host.check_result(run_prerequisite_stage(host), 1018);
  if (!s.hide_splash_image && ui::show_splash(find_splash_image(s))) {
    ui::wait_with_messages(DWORD(s.splash_time > 0 ? s.splash_time : 0) * 1000);
    ui::hide_splash(true);
  }
  if (!s.hide_progress) host.check_result(wizard.show_progress_page(), 1031);
}

}  // namespace

bool elevated_prerequisite_run(const CSetupSettings& settings) {
  return settings.passed_command_line.contains(L"/runprerequisites");
}

std::int32_t run_prerequisite_stage(stage_host& host) {
  const CSetupSettings& s = host.settings();
  if (!s.install_guid.empty()) {
    // A package started from the installed product's own copy has had its
    // prerequisites installed already.
    stringx log_folder = uninstall_log_file(s.install_guid).path_directory();
    stringx source = s.source_folder;
    log_folder.remove_backslash();
    source.remove_backslash();
    if (!log_folder.empty() && log_folder.equals(source)) return 0;
  }
  int result = run_prerequisite_manager(host.prerequisite_host(), 1, stringx(), true);
  if (elevated_prerequisite_run(s)) return failure::prerequisites_only | result;
  if (result == 0) return 0;
  // A silent run must not install the product over a phase that stopped:
  // it ends with a failure code and setup.log. A restart due ends it with
  // 3010 so that deployment tools restart the machine and the logon resumes.
  if (s.quiet()) return result == 7 ? failure::restart_due : failure::prerequisites_failed;
  return failure::cancelled;
}

std::int32_t run_startup_interface(stage_host& host) {
  return run_recovery_scope(host.result_code_ref(), result::startup_ui, [&] {
    CSetupSettings& s = host.settings();
    if (s.quiet()) {
      host.check_result(run_prerequisite_stage(host), 987);
      return;
    }
    host.check_result(host.prepare_skin(), 963);
    host.check_result(host.wizard().create_frame(), 966);
    if (s.show_instance_page) s.small_progress = false;
    if (s.small_progress) {
      run_compact_form(host);
    } else {
      run_wizard_form(host);
    }
  });
}

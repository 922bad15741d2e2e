// CSetupSettings: the run's state produced by the command-line options, the
// package settings file, the language choice and the installed-product
// lookup. A plain value holder; the parts that fill it own the rules.
#pragma once
#include <cstdint>
#include <set>
#include <vector>

#include "foundation/stringx.h"

typedef std::uint16_t langid;

class CSetupSettings {
 public:
  explicit CSetupSettings(void* instance = nullptr) : instance_handle(instance) {}

  // Flags, in their documented order.
  bool reboot = false;
  bool silent = false;
  bool automatic = false;
  bool no_engine = false;
  bool enable_language_dialog = false;
  bool hide_progress = false;
  bool hide_splash_image = false;
  bool hide_instance_page = false;
  bool small_progress = false;
  bool from_package = false;
  bool show_password_dialog = false;
  bool check_md5 = false;
  bool language_from_command_line = false;
  bool language_from_installed_product = false;
  bool all_users = false;
  bool keep_files = false;
  bool no_self_delete = false;
  bool run_from_temp = false;
  bool clone_wait = false;
  bool from_internet = false;
  bool is_clone = false;
  bool extract_all = false;
  bool show_instance_page = false;
  bool instance_page_mode = false;
  bool show_error_dialog = false;
  bool show_error_message = false;
  bool show_identity_error = false;

  // Numbers.
  void* instance_handle;
  int splash_time = 5;
  int media_format = 0;
  int log_mode = 1;
  std::vector<stringx> installed_instances;
  int delay_seconds = 0;
  int script_driven = -1;  // -1 until setup.ini is read
  langid ui_language = 0;
  langid command_line_language = 0;
  langid default_language = 0;
  std::set<langid> supported_languages;
  std::set<langid> exact_match_languages;
  std::set<langid> rtl_languages;
  bool exact_match_all = false;

  // Strings.
  stringx passed_command_line;
  stringx error_report_url;
  stringx ini_path;
  stringx source_folder;
  stringx engine_log_option;
  stringx install_guid;
  stringx product_name;
  stringx company_name;
  stringx company_url;
  stringx skin;
  stringx product_code;
  stringx launcher_name = L"setup.exe";
  stringx launcher_path;
  stringx temp_folder;
  stringx engine_path;
  stringx original_launcher;

  // True when the run may show no dialog: silent or automatic.
  bool quiet() const { return silent || automatic; }
};

// setup.ini's [Startup] and [Languages] sections.
#include "launcher/package_settings.h"

#include "launcher/option_parser.h"
#include "launcher/options.h"

// Fills CSetupSettings from setup.ini and then lets the command line add to it.
// load_package_settings drives the whole path: the startup keys, for a ScriptDriven=4 package its
// extra keys and its own cmdline options, the language lists, and last the real command line. Both
// sets of options go through parse_options, so the order decides: a value given by the user
// replaces the package's.
const wchar_t kDefaultErrorReportUrl[] =
    L"http://errors.larkspan.example.com/lksetup/DuzOduvoDidodir.asp?ErrorCode=%d : 0x%x&ErrorInfo=%s";

// For 0x0409,1031,,1033 the result is 1031 and 1033: the first and last elements are the same
// number and the empty one is skipped. An element without leading digits is stored as 0.
std::set<langid> parse_language_list(const stringx& list) {
  std::set<langid> out;
  if (list.empty()) return out;
  int start = 0;
  for (;;) {
    int comma = list.find(L',', start);
    stringx element = list.substr(start, comma < 0 ? -1 : comma - start);
    // An empty element (a trailing or doubled comma) names no language; as 0
    // it would ask for a string file "0x0000.ini" and end the run.
    if (!element.empty()) out.insert(langid(parse_number_value(element)));
    if (comma < 0) break;
    start = comma + 1;
  }
  return out;
}

namespace {

const wchar_t kStartup[] = L"Startup";
const wchar_t kLanguages[] = L"Languages";

// The keys that only a ScriptDriven=4 package carries, in their order.
void read_script_driven_keys(CSetupSettings& s, inifilex& ini, bool user_is_admin) {
  s.media_format = ini.get_int(kStartup, L"MediaFormat", 0);
  s.log_mode = ini.get_int(kStartup, L"LogMode", 1);
  s.splash_time = ini.get_int(kStartup, L"SplashTime", 5);
  s.all_users = ini.get_bool(kStartup, L"AllUsers", user_is_admin);
  s.small_progress = ini.get_bool(kStartup, L"SmallProgress", false);
  s.show_password_dialog = ini.get_bool(kStartup, L"ShowPasswordDialog", false);
  s.check_md5 = ini.get_bool(kStartup, L"CheckMD5", true);
  s.company_name = ini.get_string(kStartup, L"CompanyName", L"");
  s.company_url = ini.get_string(kStartup, L"CompanyURL", L"");
  s.skin = ini.get_string(kStartup, L"Skin", L"");
  s.error_report_url = ini.get_string(kStartup, L"ErrorReportURL", kDefaultErrorReportUrl);
  // The present value is the default, so a missing key keeps it; an ig option in cmdline or from
  // the user can still replace it afterwards.
  s.install_guid = ini.get_string(kStartup, L"InstallGUID", s.install_guid);
  s.launcher_name = ini.get_string(kStartup, L"LauncherName", L"setup.exe");
  // The package's own options come before the user's; words that are no
  // launcher options are not passed on.
  stringx package_options = ini.get_string(kStartup, L"cmdline", L"");
  if (!package_options.empty()) parse_options(s, package_options);
}

}  // namespace

void read_language_section(CSetupSettings& s, inifilex& ini) {
  s.default_language = langid(ini.get_int(kLanguages, L"Default", 9));
  s.enable_language_dialog = ini.get_bool(kStartup, L"EnableLangDlg", false);
  s.supported_languages = parse_language_list(ini.get_string(kLanguages, L"Supported", L""));
  stringx exact = ini.get_string(kLanguages, L"RequireExactLangMatch", L"");
  // With ALL the list of exact languages is left as it was, and only the flag is set.
  if (exact.equals(L"ALL")) s.exact_match_all = true;
  else s.exact_match_languages = parse_language_list(exact);
  s.rtl_languages = parse_language_list(ini.get_string(kLanguages, L"RTLLangs", L""));
}

bool read_startup_section(CSetupSettings& s, bool user_is_admin) {
  inifilex ini;
  if (!ini.load(s.ini_path, L"=", false)) return false;
  read_startup_keys(s, ini, user_is_admin);
  return true;
}

void read_startup_keys(CSetupSettings& s, inifilex& ini, bool user_is_admin) {
  // Read first because it decides which key holds the product code and whether the extra keys are
  // read at all.
  s.script_driven = ini.get_int(kStartup, L"ScriptDriven", 4);
  s.product_name = ini.get_string(kStartup, L"Product", L"");
  s.product_code = ini.get_string(kStartup, s.script_driven == 4 ? L"ProductGUID" : L"ProductCode", L"");
  if (s.script_driven == 4) read_script_driven_keys(s, ini, user_is_admin);
  read_language_section(s, ini);
}

bool load_package_settings(CSetupSettings& s, stringx& command_line, const stringx& ini_path, bool user_is_admin) {
  s.ini_path = ini_path;
  if (!read_startup_section(s, user_is_admin)) return false;
  parse_options(s, command_line);
  // The leading blank separates these words from text they are appended to; with no words left,
  // passed_command_line is not touched.
  if (!command_line.empty()) s.passed_command_line = L" " + command_line;
  return true;
}

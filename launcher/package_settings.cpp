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

namespace {

// parse_language_list into `out`, which is emptied first.
void read_language_list(const stringx& list, std::set<langid>& out) {
  out.clear();
  if (list.empty()) return;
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
}

}  // namespace

std::set<langid> parse_language_list(const stringx& list) {
  std::set<langid> out;
  read_language_list(list, out);
  return out;
}

namespace {

const wchar_t kStartup[] = L"Startup";
const wchar_t kLanguages[] = L"Languages";

// One typed read per key: the key names and defaults are the tables
// below, so each read is built once here rather than at every key.
int startup_int(inifilex& ini, const wchar_t* key, int fallback) { return ini.get_int(kStartup, key, fallback); }
bool startup_bool(inifilex& ini, const wchar_t* key, bool fallback) { return ini.get_bool(kStartup, key, fallback); }
stringx startup_string(inifilex& ini, const wchar_t* key, const wchar_t* fallback) {
  return ini.get_string(kStartup, key, fallback);
}

// The keys that only a ScriptDriven=4 package carries, in their order:
// the numbers, the flags, then the texts.
const struct {
  const wchar_t* key;
  int CSetupSettings::*field;
  int fallback;
} kIntKeys[] = {
    {L"MediaFormat", &CSetupSettings::media_format, 0},
    {L"LogMode", &CSetupSettings::log_mode, 1},
    {L"SplashTime", &CSetupSettings::splash_time, 5},
};

const struct {
  const wchar_t* key;
  bool CSetupSettings::*field;
  bool fallback;
} kBoolKeys[] = {
    {L"SmallProgress", &CSetupSettings::small_progress, false},
    {L"ShowPasswordDialog", &CSetupSettings::show_password_dialog, false},
    {L"CheckMD5", &CSetupSettings::check_md5, true},
};

const struct {
  const wchar_t* key;
  stringx CSetupSettings::*field;
  const wchar_t* fallback;  // null: the field keeps its current value as the default
} kStringKeys[] = {
    {L"CompanyName", &CSetupSettings::company_name, L""},
    {L"CompanyURL", &CSetupSettings::company_url, L""},
    {L"Skin", &CSetupSettings::skin, L""},
    {L"ErrorReportURL", &CSetupSettings::error_report_url, kDefaultErrorReportUrl},
    {L"InstallGUID", &CSetupSettings::install_guid, nullptr},
    {L"LauncherName", &CSetupSettings::launcher_name, L"setup.exe"},
};

void read_script_driven_keys(CSetupSettings& s, inifilex& ini, bool user_is_admin) {
  for (const auto& k : kIntKeys) s.*k.field = startup_int(ini, k.key, k.fallback);
  s.all_users = startup_bool(ini, L"AllUsers", user_is_admin);
  for (const auto& k : kBoolKeys) s.*k.field = startup_bool(ini, k.key, k.fallback);
  for (const auto& k : kStringKeys) {
    stringx& field = s.*k.field;
    field = startup_string(ini, k.key, k.fallback ? k.fallback : field.c_str());
  }
  // The package's own options come before the user's; words that are no
  // launcher options are not passed on.
  stringx package_options = startup_string(ini, L"cmdline", L"");
  if (!package_options.empty()) parse_options(s, package_options);
}

// A [Languages] list key as a set of LANGIDs.
void read_language_key(inifilex& ini, const wchar_t* key, std::set<langid>& languages) {
  read_language_list(ini.get_string(kLanguages, key, L""), languages);
}

}  // namespace

void read_language_section(CSetupSettings& s, inifilex& ini) {
  s.default_language = langid(ini.get_int(kLanguages, L"Default", 9));
  s.enable_language_dialog = startup_bool(ini, L"EnableLangDlg", false);
  read_language_key(ini, L"Supported", s.supported_languages);
  stringx exact = ini.get_string(kLanguages, L"RequireExactLangMatch", L"");
  if (exact.equals(L"ALL")) s.exact_match_all = true;
  else read_language_list(exact, s.exact_match_languages);
  read_language_key(ini, L"RTLLangs", s.rtl_languages);
}

bool read_startup_section(CSetupSettings& s, bool user_is_admin) {
  inifilex ini;
  if (!ini.load(s.ini_path, L"=", false)) return false;
  read_startup_keys(s, ini, user_is_admin);
  return true;
}

void read_startup_keys(CSetupSettings& s, inifilex& ini, bool user_is_admin) {
  s.script_driven = startup_int(ini, L"ScriptDriven", 4);
  s.product_name = startup_string(ini, L"Product", L"");
  s.product_code = startup_string(ini, s.script_driven == 4 ? L"ProductGUID" : L"ProductCode", L"");
  if (s.script_driven == 4) read_script_driven_keys(s, ini, user_is_admin);
  read_language_section(s, ini);
}

bool load_package_settings(CSetupSettings& s, stringx& command_line, const stringx& ini_path, bool user_is_admin) {
  s.ini_path = ini_path;
  if (!read_startup_section(s, user_is_admin)) return false;
  parse_options(s, command_line);
  if (!command_line.empty()) s.passed_command_line = stringx::formatted(L" %s", command_line.c_str());
  return true;
}

// Reading setup.ini into CSetupSettings: the [Startup] and [Languages]
// keys with their types, defaults and reading order, and the options that
// the package itself gives in its cmdline key.
#pragma once
#include "foundation/inifile.h"
#include "contracts/setup_settings.h"

// The report address used when setup.ini names none. The host is a reserved
// example domain, so no report ever reaches a stranger's server by default.
extern const wchar_t kDefaultErrorReportUrl[];

// Stores ini_path and reads the file (read_startup_section); false when it
// cannot be read. Otherwise the real command line goes through the full
// option pass (command_line keeps the words passed on) and
// passed_command_line is set. The installed-product lookup and the language
// choice that follow are the caller's.
bool load_package_settings(CSetupSettings& settings, stringx& command_line, const stringx& ini_path,
                           bool user_is_admin);

// The [Startup] keys in their order, then read_language_section. False only
// when the file cannot be loaded.
bool read_startup_section(CSetupSettings& settings, bool user_is_admin);
// The same keys from a file already read.
void read_startup_keys(CSetupSettings& settings, inifilex& ini, bool user_is_admin);
void read_language_section(CSetupSettings& settings, inifilex& ini);

// A comma-separated list of LANGIDs (hexadecimal after "0x", else decimal;
// elements are not trimmed) as a set without duplicates.
std::set<langid> parse_language_list(const stringx& list);

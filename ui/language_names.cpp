// Display names of languages: the package's string file and setup.ini, then
// the system's own name.
#include "ui/language_names.h"

#include <windows.h>

#include "foundation/inifile.h"
#include "ui/string_table.h"

// Finds a readable name for a language id, asking the package's files before Windows. The overload
// with settings holds the chain of fallbacks, each tried only while the name is still empty. The
// other overload supplies the installed settings, or goes straight to the system's name when there
// are none.
stringx system_language_name(langid language) {
  zString::error_scope keep;
  wchar_t name[260] = L"";
  if (!GetLocaleInfoW(MAKELCID(language, SORT_DEFAULT), LOCALE_SLANGUAGE, name, 260)) return stringx();
  return stringx(name);
}

stringx language_display_name(const CSetupSettings& settings, langid language) {
  // Four lowercase hexadecimal digits: language 1031 gives "0x0407".
  const stringx key = stringx::formatted(L"0x%04x", unsigned(language));
  // Opens the file of ui_language, not of `language`, so that names appear in the language the
  // user is reading.
  stringx file = language_file_path(settings, settings.ui_language);
  stringx name = file.empty() ? stringx() : read_ini_string(file, L"Languages", key, stringx());
  if (name.empty() && !settings.ini_path.empty()) name = read_ini_string(settings.ini_path, key, key, stringx());
  if (name.empty() && !settings.ini_path.empty()) name = read_ini_string(settings.ini_path, L"0x0409", key, stringx());
  if (name.empty()) name = system_language_name(language);
  return name;
}

stringx language_display_name(langid language) {
  const CSetupSettings* current = current_settings();
  return current ? language_display_name(*current, language) : system_language_name(language);
}

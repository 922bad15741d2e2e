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
  const stringx key = stringx::formatted(L"0x%04x", unsigned(language));
  const stringx file = language_file_path(settings, settings.ui_language);
  // The current language's string file, then setup.ini's section of the
  // language itself and its English section.
  const stringx* files[] = {&file, &settings.ini_path, &settings.ini_path};
  const wchar_t* sections[] = {L"Languages", key.c_str(), L"0x0409"};
  for (int i = 0; i < 3; ++i) {
    if (files[i]->empty()) continue;
    stringx name = read_ini_string(*files[i], sections[i], key, stringx());
    if (!name.empty()) return name;
  }
  return system_language_name(language);
}

stringx language_display_name(langid language) {
  const CSetupSettings* current = current_settings();
  return current ? language_display_name(*current, language) : system_language_name(language);
}

// The table of language-choice cases: a package's [Languages] settings, the
// candidates of a run and the locale of the system it runs on, and the
// language chosen. Run with the locale's languages passed in
// (language_choice_test.cpp) and under the real Wine locale
// (language_locale_test.cpp).
#pragma once
#include "launcher/language_choice.h"

struct language_case {
  const char* name;
  const wchar_t* supported;   // [Languages] Supported as written
  const wchar_t* exact;       // RequireExactLangMatch as written ("ALL" or a list)
  langid default_language;    // [Languages] Default (9 when the key is missing)
  langid command_line;        // option l, 0 when absent
  langid preset;
  langid installed;           // language of the installed product's uninstall entry
  int script_driven;
  const char* locale;         // LC_ALL of the Wine process
  langid locale_language;     // its user, system and UI language
  langid expected;
  bool from_command_line;
  bool from_installed_product;
};

inline const language_case* language_cases(std::size_t& count) {
  static const language_case cases[] = {
      {"english only serves a British system", L"0x0409", L"", 9, 0, 0, 0, 4, "en_GB", 0x0809, 0x0409, false, false},
      {"english only serves an Australian system", L"0x0409", L"", 9, 0, 0, 0, 4, "en_AU", 0x0c09, 0x0409, false, false},
      {"english only on a German system gives Default untested", L"0x0409", L"", 9, 0, 0, 0, 4, "de_DE", 0x0407, 9, false, false},
      {"a German system picks German", L"0x0407,0x0409", L"", 9, 0, 0, 0, 4, "de_DE", 0x0407, 0x0407, false, false},
      {"/L0x0407 on an English system", L"0x0407,0x0409", L"", 9, 0x0407, 0, 0, 4, "en_US", 0x0409, 0x0407, true, false},
      {"/L0x0807 is served by 0x0407", L"0x0407", L"", 9, 0x0807, 0, 0, 4, "en_US", 0x0409, 0x0407, true, false},
      {"/L0x0807 with 0x0407 exact goes on to the system", L"0x0407,0x0409", L"0x0407", 9, 0x0807, 0, 0, 4, "en_US", 0x0409, 0x0409, false, false},
      {"/L0x0807 with ALL exact on a Swiss system", L"0x0407,0x0409", L"ALL", 0x0409, 0x0807, 0, 0, 4, "de_CH", 0x0807, 0x0409, false, false},
      {"an exact language is taken when asked exactly", L"0x0407", L"ALL", 9, 0x0407, 0, 0, 4, "en_US", 0x0409, 0x0407, true, false},
      {"French Canada is served by 0x040C", L"0x040c,0x0409", L"", 9, 0, 0, 0, 4, "fr_CA", 0x0c0c, 0x040c, false, false},
      {"without 0x040C the smaller French wins", L"0x100c,0x080c", L"", 9, 0, 0, 0, 4, "fr_CA", 0x0c0c, 0x080c, false, false},
      {"an exact element is passed over for another of its language", L"0x040c,0x080c", L"0x040c", 9, 0, 0, 0, 4, "fr_CA", 0x0c0c, 0x080c, false, false},
      {"the installed product's language in maintenance", L"0x0409,0x040c", L"", 9, 0, 0, 0x040c, 4, "en_US", 0x0409, 0x040c, false, true},
      {"the installed language counts only when script-driven 4", L"0x0409,0x040c", L"", 9, 0, 0, 0x040c, 2, "en_US", 0x0409, 0x0409, false, false},
      {"a preset goes before the installed language", L"0x0407,0x040c,0x0409", L"", 9, 0, 0x0407, 0x040c, 4, "en_US", 0x0409, 0x0407, false, true},
      {"a preset not offered does not fall to the installed language", L"0x040c,0x0409", L"", 9, 0, 0x0411, 0x0409, 4, "fr_CA", 0x0c0c, 0x040c, false, false},
      {"the command line goes before the installed language", L"0x0409,0x040c", L"", 9, 0x0409, 0, 0x040c, 4, "fr_CA", 0x0c0c, 0x0409, true, false},
      {"an installed language not offered falls to the system", L"0x0407,0x0409", L"", 9, 0, 0, 0x0411, 4, "de_CH", 0x0807, 0x0407, false, false},
      {"/L of a language not offered falls to the system", L"0x0407,0x0409", L"", 9, 0x0411, 0, 0, 4, "de_DE", 0x0407, 0x0407, false, false},
      {"no Supported key gives Default", L"", L"", 9, 0, 0, 0, 4, "de_DE", 0x0407, 9, false, false},
      {"a blank before 0x makes the element 0, which no candidate names", L" 0x0407", L"", 9, 0, 0, 0, 4, "de_DE", 0x0407, 9, false, false},
      {"duplicates and empty elements are harmless", L"0x0409,0x0409,,0x0407,", L"", 9, 0, 0, 0, 4, "de_DE", 0x0407, 0x0407, false, false},
      {"garbage elements do not match German", L"abc,0x,0xzz,0x0409", L"", 9, 0, 0, 0, 4, "de_DE", 0x0407, 9, false, false},
      {"decimal elements", L"1031,1033", L"", 9, 0, 0, 0, 4, "de_CH", 0x0807, 0x0407, false, false},
      {"an Arabic system picks Arabic", L"0x0401,0x0409", L"", 9, 0, 0, 0, 4, "ar_SA", 0x0401, 0x0401, false, false},
  };
  count = sizeof cases / sizeof cases[0];
  return cases;
}

// The settings a case describes, read the way the package settings are.
inline CSetupSettings language_case_settings(const language_case& c) {
  CSetupSettings s;
  s.supported_languages = parse_language_list(c.supported);
  stringx exact(c.exact);
  if (exact.equals(L"ALL")) s.exact_match_all = true;
  else s.exact_match_languages = parse_language_list(exact);
  s.default_language = c.default_language;
  s.command_line_language = c.command_line;
  s.script_driven = c.script_driven;
  s.ui_language = 0x1234;  // a stale value must be replaced
  return s;
}

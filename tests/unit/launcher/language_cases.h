// The table of language-choice cases: a package's [Languages] settings, the
// candidates of a run and the locale of the system it runs on, and the
// language chosen. Run with the locale's languages passed in
// (language_choice_test.cpp) and under the real Wine locale
// (language_locale_test.cpp).
#pragma once
#include <set>

#include "launcher/language_choice.h"

struct language_case {
  const char* name;
  std::set<langid> supported;  // [Languages] Supported as read
  std::set<langid> exact;      // RequireExactLangMatch as a list
  bool exact_all;              // RequireExactLangMatch=ALL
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
      {"english only serves a British system", {0x0409}, {}, false, 9, 0, 0, 0, 4, "en_GB", 0x0809, 0x0409, false, false},
      {"english only serves an Australian system", {0x0409}, {}, false, 9, 0, 0, 0, 4, "en_AU", 0x0c09, 0x0409, false, false},
      {"english only on a German system gives Default untested", {0x0409}, {}, false, 9, 0, 0, 0, 4, "de_DE", 0x0407, 9, false, false},
      {"a German system picks German", {0x0407, 0x0409}, {}, false, 9, 0, 0, 0, 4, "de_DE", 0x0407, 0x0407, false, false},
      {"/L0x0407 on an English system", {0x0407, 0x0409}, {}, false, 9, 0x0407, 0, 0, 4, "en_US", 0x0409, 0x0407, true, false},
      {"/L0x0807 is served by 0x0407", {0x0407}, {}, false, 9, 0x0807, 0, 0, 4, "en_US", 0x0409, 0x0407, true, false},
      {"/L0x0807 with 0x0407 exact goes on to the system", {0x0407, 0x0409}, {0x0407}, false, 9, 0x0807, 0, 0, 4, "en_US", 0x0409, 0x0409, false, false},
      {"/L0x0807 with ALL exact on a Swiss system", {0x0407, 0x0409}, {}, true, 0x0409, 0x0807, 0, 0, 4, "de_CH", 0x0807, 0x0409, false, false},
      {"an exact language is taken when asked exactly", {0x0407}, {}, true, 9, 0x0407, 0, 0, 4, "en_US", 0x0409, 0x0407, true, false},
      {"French Canada is served by 0x040C", {0x0409, 0x040c}, {}, false, 9, 0, 0, 0, 4, "fr_CA", 0x0c0c, 0x040c, false, false},
      {"without 0x040C the smaller French wins", {0x080c, 0x100c}, {}, false, 9, 0, 0, 0, 4, "fr_CA", 0x0c0c, 0x080c, false, false},
      {"an exact element is passed over for another of its language", {0x040c, 0x080c}, {0x040c}, false, 9, 0, 0, 0, 4, "fr_CA", 0x0c0c, 0x080c, false, false},
      {"the installed product's language in maintenance", {0x0409, 0x040c}, {}, false, 9, 0, 0, 0x040c, 4, "en_US", 0x0409, 0x040c, false, true},
      {"the installed language counts only when script-driven 4", {0x0409, 0x040c}, {}, false, 9, 0, 0, 0x040c, 2, "en_US", 0x0409, 0x0409, false, false},
      {"a preset goes before the installed language", {0x0407, 0x0409, 0x040c}, {}, false, 9, 0, 0x0407, 0x040c, 4, "en_US", 0x0409, 0x0407, false, true},
      {"a preset not offered does not fall to the installed language", {0x0409, 0x040c}, {}, false, 9, 0, 0x0411, 0x0409, 4, "fr_CA", 0x0c0c, 0x040c, false, false},
      {"the command line goes before the installed language", {0x0409, 0x040c}, {}, false, 9, 0x0409, 0, 0x040c, 4, "fr_CA", 0x0c0c, 0x0409, true, false},
      {"an installed language not offered falls to the system", {0x0407, 0x0409}, {}, false, 9, 0, 0, 0x0411, 4, "de_CH", 0x0807, 0x0407, false, false},
      {"/L of a language not offered falls to the system", {0x0407, 0x0409}, {}, false, 9, 0x0411, 0, 0, 4, "de_DE", 0x0407, 0x0407, false, false},
      {"no Supported key gives Default", {}, {}, false, 9, 0, 0, 0, 4, "de_DE", 0x0407, 9, false, false},
      {"an element read as 0 (a blank before 0x) serves no candidate", {0x0000}, {}, false, 9, 0, 0, 0, 4, "de_DE", 0x0407, 9, false, false},
      {"a 0 element beside English does not serve German", {0x0000, 0x0409}, {}, false, 9, 0, 0, 0, 4, "de_DE", 0x0407, 9, false, false},
      {"an Arabic system picks Arabic", {0x0401, 0x0409}, {}, false, 9, 0, 0, 0, 4, "ar_SA", 0x0401, 0x0401, false, false},
  };
  count = sizeof cases / sizeof cases[0];
  return cases;
}

// The settings a case describes.
inline CSetupSettings language_case_settings(const language_case& c) {
  CSetupSettings s;
  s.supported_languages = c.supported;
  s.exact_match_languages = c.exact;
  s.exact_match_all = c.exact_all;
  s.default_language = c.default_language;
  s.command_line_language = c.command_line;
  s.script_driven = c.script_driven;
  s.ui_language = 0x1234;  // a stale value must be replaced
  return s;
}

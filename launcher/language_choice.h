// The choice of the user-interface language: which languages the package
// offers and how a wanted language falls back to one of them, the order of
// the candidates, whether the language dialog is offered, and what the
// chosen language names (its direction, the engine's option; its string
// file is named in ui/string_table.h).
// The rules are pure (language_choice.cpp); the system's own languages are
// read at the edge (language_choice_system.cpp).
#pragma once
#include "foundation/stringx.h"
#include "contracts/setup_settings.h"

// The languages a system offers as candidates, in the order they are tried.
struct system_languages {
  langid user = 0;    // GetUserDefaultLangID
  langid system = 0;  // GetSystemDefaultLangID
  langid ui = 0;      // lk::system_ui_language
};

// True when `lang` is offered: exactly, else by primary | 0x400, else by the
// smallest offered language of the same primary language; `lang` becomes
// the language that serves it. No fallback reaches a language listed in
// exact_match_languages, and none at all with exact_match_all. False leaves
// `lang` unchanged.
bool match_language(const CSetupSettings& settings, langid& lang);

// Sets ui_language and the two language_from_* flags from the candidates in
// order: command_line_language, preset (or, when preset is 0 and
// script_driven is 4, `installed_language`), the system's user, system and
// UI languages; default_language, untested, when none matches.
void choose_language_from(CSetupSettings& settings, langid preset, langid installed_language,
                          const system_languages& system);

// choose_language_from with the languages of the running system and, where
// it is asked for, installed_product_language (installed_instances.h).
void choose_language(CSetupSettings& settings, langid preset);

// The running system's user, system and UI languages.
system_languages current_system_languages();

// Neither silent nor automatic, the dialog enabled, the language not taken
// from the command line or the installed product, and not exactly one
// supported language (an empty list also offers the dialog).
bool language_dialog_wanted(const CSetupSettings& settings);

// ui_language is laid out right to left (listed in rtl_languages).
bool language_is_right_to_left(const CSetupSettings& settings);

// " -sel_lang" and ui_language as four lower-case hexadecimal digits: the
// option the engine's command line ends with.
stringx engine_language_option(const CSetupSettings& settings);

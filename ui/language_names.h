// The name shown for a language in the language lists: what the package's
// files call it, else what the system calls it.
#pragma once
#include "foundation/stringx.h"
#include "contracts/setup_settings.h"

// First non-empty of: the current language's string file, [Languages] key
// "0x%04x" of `language`; setup.ini (settings.ini_path), section and key
// "0x%04x" of `language`; setup.ini, section "0x0409", the same key; the
// system's name of the language (system_language_name).
stringx language_display_name(const CSetupSettings& settings, langid language);
// The same with the settings CSetup installed (string_table.h).
stringx language_display_name(langid language);

// The system's localized name of the language (GetLocaleInfo's
// LOCALE_SLANGUAGE, at most 259 characters); empty when it has none.
stringx system_language_name(langid language);

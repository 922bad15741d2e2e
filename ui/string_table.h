// The launcher's texts by numeric id in the current user-interface language:
// the language's string file (0x%04x.ini beside setup.ini) first, then the
// string table built into the launcher; and the dialog font that file names.
// The string file is read anew at every lookup; nothing is cached.
#pragma once
#include "foundation/stringx.h"
#include "contracts/setup_settings.h"

// The settings whose ui_language, ini_path and instance_handle the lookups
// without a settings argument use. CSetup installs its object right after
// creating it and clears it (null) before destroying it; the object must
// outlive the installation. Without one, lookups use the built-in table of
// the running program in language 0 (the system picks; US English here).
void set_current_settings(const CSetupSettings* settings);
const CSetupSettings* current_settings();

// "0x%04x.ini" of the language, e.g. 0x0409.ini.
stringx language_file_name(langid language);
// That name in the folder of settings.ini_path; empty when ini_path is empty.
stringx language_file_path(const CSetupSettings& settings, langid language);

// The built-in text of `id`: the RT_STRING block of `module` (null: the
// running program) tried in the languages `language`, language | 0x400,
// 0x400 and 0, stopping at the first block whose entry is not empty.
// Empty when no block holds the id.
stringx builtin_string(void* module, langid language, unsigned id);

// Key "%ld" of section "0x%04x" of the current language's string file; when
// that is missing or empty, builtin_string in that language from the
// settings' instance_handle. Possibly empty.
stringx load_string(const CSetupSettings& settings, unsigned id);
stringx load_string(unsigned id);

// load_string filled printf-style with up to three texts (see
// format_with_texts: a string file cannot make it read more than given).
// Empty for an empty string; without arguments, the string itself.
stringx load_string_format(const CSetupSettings& settings, unsigned id, const wchar_t* a1 = nullptr,
                           const wchar_t* a2 = nullptr, const wchar_t* a3 = nullptr);
stringx load_string_format(unsigned id, const wchar_t* a1 = nullptr, const wchar_t* a2 = nullptr,
                           const wchar_t* a3 = nullptr);

// [Properties] FontName of the language's string file; "Tahoma" when the
// file, the key or its value is missing.
stringx language_font_name(const CSetupSettings& settings, langid language);
stringx language_font_name(langid language);
// [Properties] FontSize; 8 when missing, empty, not a positive number or
// beyond 16 bits.
unsigned short language_font_size(const CSetupSettings& settings, langid language);
unsigned short language_font_size(langid language);

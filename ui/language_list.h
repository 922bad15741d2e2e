// The languages a package offers, as the language page and the language
// dialog list them: display names in ascending language-id order, and which
// entry to preselect.
#pragma once
#include <windows.h>

#include <vector>

#include "foundation/stringx.h"
#include "contracts/setup_settings.h"

namespace ui {

struct language_entry {
  langid id;
  stringx name;
};

// Every supported language with its display name, ascending by id.
std::vector<language_entry> offered_languages(const CSetupSettings& settings);

// The display name of the current language (the entry to preselect).
stringx current_language_name(const std::vector<language_entry>& entries, langid current);

// Fills a sorted list box (or drop-down list with `combo`) with the entries
// and their ids, and selects the entry named exactly as the current
// language, the first one when none is.
void fill_language_control(HWND control, bool combo, const std::vector<language_entry>& entries, langid current);

}  // namespace ui

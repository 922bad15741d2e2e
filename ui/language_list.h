// The languages a package offers, as the language page and the language
// dialog list them: display names in ascending language-id order, and which
// entry to preselect.
#pragma once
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

}  // namespace ui

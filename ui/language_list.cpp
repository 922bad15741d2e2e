// The entries of the language lists.
#include "ui/language_list.h"

#include "ui/language_names.h"

namespace ui {

std::vector<language_entry> offered_languages(const CSetupSettings& settings) {
  std::vector<language_entry> entries;
  for (langid id : settings.supported_languages) entries.push_back({id, language_display_name(settings, id)});
  return entries;
}

stringx current_language_name(const std::vector<language_entry>& entries, langid current) {
  for (const auto& e : entries)
    if (e.id == current) return e.name;
  return stringx();
}

}  // namespace ui

// Language matching and choice rules, the dialog decision and the names the
// chosen language gives. Pure code: the system's languages come in as values.
#include "launcher/language_choice.h"

namespace {

// A fallback may land on `element` unless the package asks for exact
// matches of every language or of this one.
bool fallback_allowed(const CSetupSettings& s, langid element) {
  return !s.exact_match_all && s.exact_match_languages.count(element) == 0;
}

}  // namespace

bool match_language(const CSetupSettings& s, langid& lang) {
  if (s.supported_languages.count(lang)) return true;
  const langid primary = langid(lang & 0x3FF);
  const langid candidate = langid(primary | 0x400);
  for (langid element : s.supported_languages) {
    if (element != candidate) continue;
    if (!fallback_allowed(s, element)) break;
    lang = element;
    return true;
  }
  for (langid element : s.supported_languages) {
    if ((element & 0x3FF) != primary || !fallback_allowed(s, element)) continue;
    lang = element;
    return true;
  }
  return false;
}

namespace {

// A candidate of 0 stands for "none given" (no /L, no preset, no installed
// language) and is never offered to the matching.
bool try_candidate(CSetupSettings& s, langid candidate) {
  if (candidate == 0 || !match_language(s, candidate)) return false;
  s.ui_language = candidate;
  return true;
}

}  // namespace

void choose_language_from(CSetupSettings& s, langid preset, langid installed_language,
                          const system_languages& system) {
  s.language_from_command_line = false;
  s.language_from_installed_product = false;
  if (try_candidate(s, s.command_line_language)) {
    s.language_from_command_line = true;
    return;
  }
  langid second = (preset == 0 && s.script_driven == 4) ? installed_language : preset;
  if (try_candidate(s, second)) {
    s.language_from_installed_product = true;
    return;
  }
  if (try_candidate(s, system.user) || try_candidate(s, system.system) || try_candidate(s, system.ui)) return;
  s.ui_language = s.default_language;
}

bool language_dialog_wanted(const CSetupSettings& s) {
  return !s.silent && !s.automatic && s.enable_language_dialog && !s.language_from_command_line &&
         !s.language_from_installed_product && s.supported_languages.size() != 1;
}

bool language_is_right_to_left(const CSetupSettings& s) { return s.rtl_languages.count(s.ui_language) != 0; }

stringx engine_language_option(const CSetupSettings& s) {
  return stringx::formatted(L" -sel_lang%04x", unsigned(s.ui_language));
}

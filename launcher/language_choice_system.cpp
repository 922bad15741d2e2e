// The edge of the language choice: the running system's languages and the
// installed product's language, read where the choice asks for them.
#include <windows.h>

#include "foundation/ui_language.h"
#include "launcher/installed_instances.h"
#include "launcher/language_choice.h"

system_languages current_system_languages() {
  system_languages languages;
  languages.user = GetUserDefaultLangID();
  languages.system = GetSystemDefaultLangID();
  languages.ui = lk::system_ui_language();
  return languages;
}

void choose_language(CSetupSettings& settings, langid preset) {
  // The uninstall entry is read only when it is the candidate.
  langid installed = (preset == 0 && settings.script_driven == 4) ? installed_product_language(settings) : 0;
  choose_language_from(settings, preset, installed, current_system_languages());
}

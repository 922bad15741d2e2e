// The table of language-choice cases under a real Wine locale: ctest runs
// this suite once per locale with LC_ALL set (tests/tools/lang.cmake); each
// run takes the cases of its locale and lets the launcher read the user,
// system and UI languages from the system itself.
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "foundation/ui_language.h"
#include "launcher/language_choice.h"
#include "tests/unit/launcher/language_cases.h"

namespace {

// "de_DE" of LC_ALL=de_DE.UTF-8; empty when the variable is not set.
std::string process_locale() {
  char value[64] = "";
  DWORD n = GetEnvironmentVariableA("LC_ALL", value, sizeof value);
  if (n == 0 || n >= sizeof value) return std::string();
  std::string locale(value);
  return locale.substr(0, locale.find('.'));
}

TEST(LanguageUnderLocale, TableOfCases) {
  const std::string locale = process_locale();
  if (locale.empty()) GTEST_SKIP() << "run with LC_ALL set (one ctest entry per locale)";
  std::size_t count = 0;
  const language_case* cases = language_cases(count);
  int ran = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const language_case& c = cases[i];
    if (locale != c.locale) continue;
    ++ran;
    // The locale really reached the system calls the choice makes.
    system_languages real = current_system_languages();
    ASSERT_EQ(real.user, c.locale_language) << locale;
    ASSERT_EQ(real.system, c.locale_language) << locale;
    ASSERT_EQ(real.ui, c.locale_language) << locale;
    CSetupSettings s = language_case_settings(c);
    choose_language_from(s, c.preset, c.installed, real);
    EXPECT_EQ(s.ui_language, c.expected) << c.name;
    EXPECT_EQ(s.language_from_command_line, c.from_command_line) << c.name;
    EXPECT_EQ(s.language_from_installed_product, c.from_installed_product) << c.name;
  }
  if (ran == 0) GTEST_SKIP() << "no case names the locale " << locale;
}

// The whole choice as the launcher makes it, without an installed product:
// an all-German system, English only, no /L.
TEST(LanguageUnderLocale, GermanSystemWithoutOptionGetsTheDefault) {
  if (process_locale() != "de_DE") GTEST_SKIP() << "runs under LC_ALL=de_DE.UTF-8";
  CSetupSettings s;
  s.supported_languages = {0x0409};
  s.default_language = 9;
  s.enable_language_dialog = true;
  s.script_driven = 4;
  s.product_code = L"{00000000-0000-0000-0000-00000000DE07}";  // installed nowhere
  choose_language(s, 0);
  EXPECT_EQ(s.ui_language, 9);
  EXPECT_FALSE(s.language_from_command_line || s.language_from_installed_product);
  EXPECT_FALSE(language_dialog_wanted(s));
}

}  // namespace

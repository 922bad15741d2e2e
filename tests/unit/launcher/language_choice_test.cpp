// Language matching and choice with the system's languages passed in: the
// table of cases, the order of the system's own candidates, the dialog
// decision and what the chosen language names.
#include "launcher/language_choice.h"

#include <gtest/gtest.h>

#include "tests/unit/foundation/test_text.h"
#include "tests/unit/launcher/language_cases.h"

namespace {

// The engine's option must be lower case: compare exactly.
lk::stringx_exact exact(const stringx& s) { return lk::stringx_exact(s.c_str()); }

// Runs the shared table without touching the real locale. Besides the language it checks both
// source flags, because the right language taken from the wrong source would wrongly allow or
// suppress the dialog.
TEST(LanguageChoice, TableOfCases) {
  std::size_t count = 0;
  const language_case* cases = language_cases(count);
  for (std::size_t i = 0; i < count; ++i) {
    const language_case& c = cases[i];
    CSetupSettings s = language_case_settings(c);
    system_languages system;
    // All three system languages are the same here, so the table tests matching alone; their order
    // has a test of its own below.
    system.user = system.system = system.ui = c.locale_language;
    // The preset and installed languages are not part of the settings and are passed beside them,
    // with 0 for none.
    choose_language_from(s, c.preset, c.installed, system);
    EXPECT_EQ(s.ui_language, c.expected) << c.name;
    EXPECT_EQ(s.language_from_command_line, c.from_command_line) << c.name;
    EXPECT_EQ(s.language_from_installed_product, c.from_installed_product) << c.name;
  }
}

TEST(LanguageChoice, SystemCandidatesInTheirOrder) {
  struct order_case {
    const char* name;
    system_languages system;
    langid expected;
  } cases[] = {
      {"user language first", {0x0407, 0x040c, 0x0411}, 0x0407},
      {"then the system's default", {0x0419, 0x040c, 0x0407}, 0x040c},
      {"then the UI language", {0x0419, 0x0416, 0x0807}, 0x0407},
      {"none offered", {0x0419, 0x0416, 0x0415}, 0x0409},
  };
  for (const auto& c : cases) {
    CSetupSettings s;
    s.supported_languages = {0x0407, 0x040c};
    s.default_language = 0x0409;
    // In the third row 0x0419 and 0x0416 are not offered, but 0x0807 has the same primary language
    // as 0x0407 (the low ten bits are 7) and is served by it. In the last row nothing fits and the
    // default 0x0409 is used, although it is not in the supported list.
    choose_language_from(s, 0, 0, c.system);
    EXPECT_EQ(s.ui_language, c.expected) << c.name;
    EXPECT_FALSE(s.language_from_command_line || s.language_from_installed_product) << c.name;
  }
}

TEST(LanguageChoice, ChoosingAgainClearsTheFlags) {
  CSetupSettings s;
  s.supported_languages = {0x0407, 0x0409};
  s.command_line_language = 0x0407;
  system_languages english{0x0409, 0x0409, 0x0409};
  choose_language_from(s, 0, 0, english);
  EXPECT_TRUE(s.language_from_command_line);
  // The same settings are used again without the option. A flag left over from the first choice
  // would keep the language dialog closed.
  s.command_line_language = 0;
  choose_language_from(s, 0, 0, english);
  EXPECT_FALSE(s.language_from_command_line);
  EXPECT_EQ(s.ui_language, 0x0409);
}

TEST(MatchLanguage, AFailedMatchLeavesTheLanguage) {
  CSetupSettings s;
  s.supported_languages = {0x0409};
  langid lang = 0x0407;
  // The language is passed by reference and rewritten only on success, so a caller can still use
  // its value after a failure. 0x0407 and 0x0409 differ in primary language (7 and 9), while
  // 0x0c09 shares the 9 and is replaced by the offered 0x0409.
  EXPECT_FALSE(match_language(s, lang));
  EXPECT_EQ(lang, 0x0407);
  lang = 0x0c09;
  EXPECT_TRUE(match_language(s, lang));
  EXPECT_EQ(lang, 0x0409);
}

TEST(LanguageDialog, WantedExactlyWhenTheUserMayChoose) {
  struct dialog_case {
    const char* name;
    std::set<langid> supported;
    bool enabled, silent, automatic, from_command_line, from_installed;
    bool expected;
  } cases[] = {
      {"two languages, enabled", {0x0407, 0x0409}, true, false, false, false, false, true},
      {"one language", {0x0409}, true, false, false, false, false, false},
      {"no Supported key", {}, true, false, false, false, false, true},
      {"not enabled", {0x0407, 0x0409}, false, false, false, false, false, false},
      {"silent", {0x0407, 0x0409}, true, true, false, false, false, false},
      {"automatic", {0x0407, 0x0409}, true, false, true, false, false, false},
      {"language from /L", {0x0407, 0x0409}, true, false, false, true, false, false},
      {"language from the installed product", {0x0407, 0x0409}, true, false, false, false, true, false},
  };
  // Each row after the first changes one condition of the first, so a failure points at that
  // condition. An empty supported list still allows the dialog, but a list of one does not, so the
  // test cannot simply be for more than one language.
  for (const auto& c : cases) {
    CSetupSettings s;
    s.supported_languages = c.supported;
    s.enable_language_dialog = c.enabled;
    s.silent = c.silent;
    s.automatic = c.automatic;
    s.language_from_command_line = c.from_command_line;
    s.language_from_installed_product = c.from_installed;
    EXPECT_EQ(language_dialog_wanted(s), c.expected) << c.name;
  }
}

TEST(LanguageEffects, EngineOptionAndDirection) {
  CSetupSettings s;
  s.ui_language = 0x040C;
  s.rtl_languages = {0x0401, 0x040d};
  // The option starts with a blank, so it can be appended to other options, and always shows four
  // hexadecimal digits: 0x040C becomes 040c, and 9 below becomes 0009.
  EXPECT_EQ(exact(engine_language_option(s)), lk::stringx_exact(L" -sel_lang040c"));
  // The direction comes from the package's own list, in which 0x040c does not appear and 0x0401
  // does.
  EXPECT_FALSE(language_is_right_to_left(s));
  s.ui_language = 0x0401;
  EXPECT_TRUE(language_is_right_to_left(s));
  s.ui_language = 9;
  EXPECT_EQ(exact(engine_language_option(s)), lk::stringx_exact(L" -sel_lang0009"));
}

}  // namespace

// The language choice from [Languages] keys as a package writes them,
// read by the package-settings reader: lists with blanks, duplicates,
// empty and garbage elements choose what their elements say and nothing
// else, on a German system.
#include <gtest/gtest.h>

#include "foundation/inifile.h"
#include "launcher/language_choice.h"
#include "launcher/package_settings.h"
#include "tests/unit/foundation/test_text.h"

namespace {

TEST(LanguageSettings, ListsAsWrittenOnAGermanSystem) {
  struct ini_case {
    const char* name;
    const wchar_t* languages;  // the [Languages] section's lines
    langid command_line;
    langid expected;
    bool dialog;  // with EnableLangDlg=1
  } cases[] = {
      {"English only, Default missing", L"Supported=0x0409", 0, 9, false},
      {"English only, Default given", L"Default=0x0409\r\nSupported=0x0409", 0, 0x0409, false},
      {"German offered", L"Supported=0x0409,0x0407", 0, 0x0407, true},
      {"decimal elements", L"Supported=1033,1031", 0, 0x0407, true},
      {"duplicates count once", L"Supported=0x0409,0x0409", 0, 9, false},
      {"a blank before 0x reads as 0", L"Supported= 0x0407,0x0409", 0, 9, true},
      {"garbage elements read as 0", L"Supported=abc,0xzz,0x0409", 0, 9, true},
      {"no Supported key", L"Default=0x0409", 0, 0x0409, true},
      {"/L0x0807 with the exact list", L"Supported=0x0407,0x0409\r\nRequireExactLangMatch=0x0407", 0x0807, 0x0407, true},  // the system's 0x0407 is exact
      {"/L0x0807 with all in lower case", L"Supported=0x0407\r\nRequireExactLangMatch=all", 0x0807, 0x0407, false},
      {"/L0x0807 without exact matching", L"Supported=0x0407,0x0409", 0x0807, 0x0407, false},
  };
  const system_languages german{0x0407, 0x0407, 0x0407};
  for (const auto& c : cases) {
    stringx text = stringx(L"[Startup]\r\nEnableLangDlg=1\r\n[Languages]\r\n") + c.languages + L"\r\n";
    inifilex ini;
    ASSERT_TRUE(ini.parse_text(text, L"=", false)) << c.name;
    CSetupSettings s;
    read_language_section(s, ini);
    s.command_line_language = c.command_line;
    choose_language_from(s, 0, 0, german);
    EXPECT_EQ(s.ui_language, c.expected) << c.name;
    EXPECT_EQ(language_dialog_wanted(s), c.dialog) << c.name;
  }
}

}  // namespace

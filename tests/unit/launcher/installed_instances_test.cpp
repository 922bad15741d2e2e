// Decisions about installed instances without the registry: which
// ProductGuid names the product, when the instance page is wanted, which
// instance is maintained, and the language of an uninstall command line.
#include "launcher/installed_instances.h"

#include <gtest/gtest.h>

#include "tests/unit/foundation/test_text.h"

namespace {

// Checks the rules that tie a run to an already installed product, by filling in settings by hand
// and reading back what each function decides. decide_instance_page is the central step: from the
// listed instances and the run's flags it sets instance_page_mode, show_instance_page and perhaps
// install_guid, and instance_page_wanted is asked afterwards. An install_guid set in this way then
// takes the place of the product code when the registry key is named. The last test covers the
// text side, finding a language option in a stored command line.
TEST(InstalledInstances, ProductGuidMatchesWithOrWithoutBraces) {
  struct guid_case {
    const wchar_t* value;
    const wchar_t* code;
    bool expected;
  } cases[] = {
      {L"{8F2C1A00-1111-2222-3333-444455556666}", L"8F2C1A00-1111-2222-3333-444455556666", true},
      {L"8f2c1a00-1111-2222-3333-444455556666", L"8F2C1A00-1111-2222-3333-444455556666", true},
      {L"{8f2c1a00-1111-2222-3333-444455556666}", L"{8F2C1A00-1111-2222-3333-444455556666}", true},
      {L"{8F2C1A00-1111-2222-3333-444455556667}", L"8F2C1A00-1111-2222-3333-444455556666", false},
      {L"{{8F2C1A00-1111-2222-3333-444455556666}}", L"8F2C1A00-1111-2222-3333-444455556666", false},
      {L"", L"8F2C1A00-1111-2222-3333-444455556666", false},
      {L"", L"", false},  // a package without a product code finds nothing
      {L"{}", L"", false},
  };
  // Case is ignored and one pair of braces is dropped, so doubled braces do not match. Two empty
  // texts do not match either; otherwise a package without a code would claim entries that have no
  // GUID.
  for (const auto& c : cases) EXPECT_EQ(product_guid_matches(c.value, c.code), c.expected) << u8(c.value) << " / " << u8(c.code);
}

// The fields up to automatic are put into the settings; mode, page and guid_after are what must
// come out.
struct page_case {
  const char* name;
  int instances;
  int log_mode;
  int media_format;
  const wchar_t* install_guid;
  bool hide, silent, automatic;
  bool mode, page;
  const wchar_t* guid_after;
};

TEST(InstalledInstances, PageAndMaintainedInstance) {
  const page_case cases[] = {
      {"nothing installed", 0, 1, 0, L"", false, false, false, false, false, L""},
      {"one instance is maintained silently", 1, 1, 0, L"", false, false, false, false, false, L"first"},
      {"two instances offer the page", 2, 1, 0, L"", false, false, false, false, true, L""},
      {"InstallGUID suppresses the page", 2, 1, 0, L"mine", false, false, false, false, false, L"mine"},
      {"hide_usd suppresses the page, the first is taken", 2, 1, 0, L"", true, false, false, false, false, L"first"},
      {"silent with one instance still takes it", 1, 1, 0, L"", false, true, false, false, false, L"first"},
      {"automatic with two takes the first", 2, 1, 0, L"", false, false, true, false, false, L"first"},
      {"new-instance option offers the page for one", 1, 4, 0, L"", false, false, false, true, true, L""},
      {"new-instance option with none installed", 0, 4, 0, L"", false, false, false, true, false, L""},
      {"new-instance option, silent: no instance is picked", 1, 4, 0, L"", false, true, false, true, false, L""},
      {"media format bit 2 cancels the option", 1, 4, 2, L"", false, false, false, false, false, L"first"},
      {"other media format bits keep it", 1, 4, 5, L"", false, false, false, true, true, L""},
  };
  // A log_mode of 4 asks for the new-instance option unless media_format has the bit of value 2
  // set: 2 cancels it, while 5 (4 + 1) keeps it. With the option on, one instance is enough for
  // the page and none is picked, even in a silent run. Without it, the first instance is taken
  // when it is the only one or when the page is suppressed, unless install_guid is already set.
  for (const auto& c : cases) {
    CSetupSettings s;
    const wchar_t* names[] = {L"first", L"second"};
    // The instances column may not exceed 2, the number of names above.
    for (int i = 0; i < c.instances; ++i) s.installed_instances.push_back(names[i]);
    s.log_mode = c.log_mode;
    s.media_format = c.media_format;
    s.install_guid = c.install_guid;
    s.hide_instance_page = c.hide;
    s.silent = c.silent;
    s.automatic = c.automatic;
    // Must come after all the inputs are set, since it works out the page and the instance from
    // them.
    decide_instance_page(s);
    EXPECT_EQ(s.instance_page_mode, c.mode) << c.name;
    EXPECT_EQ(s.show_instance_page, c.page) << c.name;
    EXPECT_EQ(s.install_guid, stringx(c.guid_after)) << c.name;
    EXPECT_EQ(instance_page_wanted(s), c.page) << c.name;
  }
}

TEST(InstalledInstances, KeyNameGetsBracesWhereMissing) {
  CSetupSettings s;
  s.product_code = L"ABC";
  EXPECT_EQ(instance_key_name(s), stringx(L"{ABC}"));
  s.product_code = L"{ABC}";
  EXPECT_EQ(instance_key_name(s), stringx(L"{ABC}"));
  s.install_guid = L"{XYZ";
  EXPECT_EQ(instance_key_name(s), stringx(L"{XYZ}"));
  s.install_guid = L"XYZ}";
  EXPECT_EQ(instance_key_name(s), stringx(L"{XYZ}"));
  EXPECT_EQ(uninstall_entry_path(L"{XYZ}"), stringx(L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{XYZ}"));
  // A subkey name is joined as it stands, separators and all.
  EXPECT_EQ(uninstall_entry_path(L"/a\\b"), stringx(L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\/a\\b"));
  const struct {
    const wchar_t* given;
    const wchar_t* key;
  } braces[] = {{L"", L"{}"}, {L"{", L"{}"}, {L"}", L"{}"}, {L"{}", L"{}"}, {L"x", L"{x}"}};
  for (const auto& c : braces) {
    s.install_guid = c.given;
    s.product_code = c.given;
    EXPECT_EQ(u8(instance_key_name(s)), u8(c.key)) << u8(c.given);
  }
}

TEST(InstalledInstances, LanguageOfTheUninstallCommandLine) {
  struct language_case {
    const wchar_t* uninstall;
    langid expected;
  } cases[] = {
      {L"\"C:\\Program Files\\Larkspan\\setup.exe\" -runfromtemp -l0x040c -removeonly", 0x040c},
      {L"\"C:\\Program Files\\Larkspan\\setup.exe\" -l0x040c", 0x040c},
      {L"C:\\Larkspan\\setup.exe /L1031", 0x0407},
      {L"C:\\Larkspan\\setup.exe -L0X0407", 0x0407},
      {L"C:\\Larkspan\\setup.exe -l0x0407 -l0x0409", 0x0407},  // the first match wins
      {L"\"C:\\Program Files\\Larkspan\\setup.exe\" -removeonly", 0},
      {L"", 0},
      {L"\"C:\\Program Files\\Larkspan\\setup.exe -l0x040c", 0},  // one open quoted word
      {L"\"C:\\Program Files\\Larkspan\\setup.exe\" \"-l0x040c", 0},
      {L"setup.exe -lgarbage", 0},
      {L"setup.exe -l", 0},
      {L"C:\\x-l0x0407\\setup.exe", 0},  // only a word's start names an option
  };
  // The option letter may be in either case after a dash or a slash, and the number may be decimal
  // or hexadecimal: 1031 is 0x0407. A missing or unreadable number gives 0, the same as no option.
  // An unclosed quote takes the rest of the line into one word, so an option after it is not seen.
  for (const auto& c : cases) EXPECT_EQ(language_from_uninstall_string(c.uninstall), c.expected) << u8(c.uninstall);
}

}  // namespace

// Installed instances read from real uninstall entries in the test prefix:
// each test writes entries under a product code of its own and removes
// them at the end.
#include "launcher/installed_instances.h"

#include <windows.h>
#include <objbase.h>

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "launcher/language_choice.h"
#include "transfer/source_names.h"
#include "tests/unit/foundation/test_text.h"

namespace {

// A fresh GUID without braces, upper case.
stringx new_guid() {
  GUID guid;
  CoCreateGuid(&guid);
  wchar_t text[64] = L"";
  // The text form is 38 characters with its braces, plus the terminator, so it fits the buffer.
  StringFromGUID2(guid, text, 64);
  return lk::strip_braces(stringx(text));
}

// One uninstall entry, deleted with its values when the test ends.
class uninstall_entry {
 public:
  // Creates the key without any values and closes the handle at once; later calls find the key
  // again by root and path. An entry left like this stands for a product that has no ProductGuid.
  uninstall_entry(HKEY root, const stringx& name) : root_(root), name_(name) {
    HKEY key = nullptr;
    RegCreateKeyExW(root_, uninstall_entry_path(name_).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (key) RegCloseKey(key);
  }
  // The second call removes the key itself if the tree delete has left it. If it is already gone,
  // the call fails and the result is ignored.
  ~uninstall_entry() { RegDeleteTreeW(root_, uninstall_entry_path(name_).c_str()); RegDeleteKeyW(root_, uninstall_entry_path(name_).c_str()); }
  // A copy would delete the same key a second time, possibly while the other object still needs
  // it.
  uninstall_entry(const uninstall_entry&) = delete;
  uninstall_entry& operator=(const uninstall_entry&) = delete;

  uninstall_entry& set(const wchar_t* value_name, const stringx& text) {
    // The size of a REG_SZ value is in bytes and includes the terminator: a text of three
    // characters is written as 8 bytes.
    EXPECT_EQ(RegSetKeyValueW(root_, uninstall_entry_path(name_).c_str(), value_name, REG_SZ, text.c_str(),
                              DWORD((text.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS)
        << u8(name_);
    return *this;
  }
  const stringx& name() const { return name_; }

 private:
  HKEY root_;
  stringx name_;
};

// Looks for the name anywhere in the list, so the tests do not depend on the order in which the
// registry gives the entries.
bool listed(const CSetupSettings& s, const stringx& name) {
  return std::find(s.installed_instances.begin(), s.installed_instances.end(), name) != s.installed_instances.end();
}

TEST(InstalledInstancesRegistry, TwoMatchingEntriesOfferThePage) {
  const stringx code = new_guid();
  uninstall_entry braced(HKEY_CURRENT_USER, L"{" + code + L"}");
  // The two matching entries differ on purpose: this value has braces, the second is case-folded
  // without braces, and the product code below has none. Both must count as the same product.
  braced.set(L"ProductGuid", L"{" + code + L"}");
  uninstall_entry second(HKEY_CURRENT_USER, L"LkInstance_" + new_guid());
  stringx lower = code;
  for (auto& ch : lower) ch = lk::char_traitsi::fold(ch);
  second.set(L"ProductGuid", lower);
  uninstall_entry other(HKEY_CURRENT_USER, L"{" + new_guid() + L"}");
  other.set(L"ProductGuid", new_guid());
  // Has no ProductGuid at all and must be passed over, just like the entry above with a foreign
  // one.
  uninstall_entry without_guid(HKEY_CURRENT_USER, L"LkNoGuid_" + new_guid());

  CSetupSettings s;
  s.product_code = code;
  find_installed_instances(s);
  ASSERT_EQ(s.installed_instances.size(), 2u);
  EXPECT_TRUE(listed(s, braced.name()));
  EXPECT_TRUE(listed(s, second.name()));
  // With two candidates nothing is picked for the user: the page is wanted and install_guid stays
  // empty.
  EXPECT_TRUE(s.show_instance_page);
  EXPECT_FALSE(s.instance_page_mode);
  EXPECT_TRUE(s.install_guid.empty());

  CSetupSettings with_guid;
  with_guid.product_code = code;
  // An instance named beforehand settles the choice. Both entries are still listed, but the page
  // is off and the given GUID is kept, although no entry here has that name.
  with_guid.install_guid = L"{11111111-2222-3333-4444-555555555555}";
  find_installed_instances(with_guid);
  EXPECT_EQ(with_guid.installed_instances.size(), 2u);
  EXPECT_FALSE(with_guid.show_instance_page);
  EXPECT_EQ(with_guid.install_guid, stringx(L"{11111111-2222-3333-4444-555555555555}"));
}

TEST(InstalledInstancesRegistry, OneEntryIsMaintainedWithoutAPage) {
  const stringx code = new_guid();
  uninstall_entry entry(HKEY_CURRENT_USER, L"{" + code + L"}");
  entry.set(L"ProductGuid", code);
  CSetupSettings s;
  // The braces are the other way round from the first test: on the product code, not on the
  // registry value.
  s.product_code = L"{" + code + L"}";
  find_installed_instances(s);
  ASSERT_EQ(s.installed_instances.size(), 1u);
  EXPECT_FALSE(s.show_instance_page);
  // The only instance is taken at once, under the name of its key with the braces, not under the
  // ProductGuid value.
  EXPECT_EQ(s.install_guid, entry.name());
  // Looking again does not list the entry twice.
  find_installed_instances(s);
  EXPECT_EQ(s.installed_instances.size(), 1u);
}

TEST(InstalledInstancesRegistry, TheRootFollowsAllUsers) {
  const stringx user_code = new_guid();
  const stringx machine_code = new_guid();
  uninstall_entry per_user(HKEY_CURRENT_USER, L"{" + user_code + L"}");
  per_user.set(L"ProductGuid", user_code);
  // Writes below HKEY_LOCAL_MACHINE, so the test process needs write access there.
  uninstall_entry per_machine(HKEY_LOCAL_MACHINE, L"{" + machine_code + L"}");
  per_machine.set(L"ProductGuid", machine_code);

  struct root_case {
    // A reference to one of the two codes above, which outlive the table.
    const stringx& code;
    bool all_users;
    std::size_t found;
  } cases[] = {{user_code, false, 1}, {user_code, true, 0}, {machine_code, true, 1}, {machine_code, false, 0}};
  for (const auto& c : cases) {
    CSetupSettings s;
    s.product_code = c.code;
    s.all_users = c.all_users;
    find_installed_instances(s);
    EXPECT_EQ(s.installed_instances.size(), c.found) << u8(c.code) << " all_users " << c.all_users;
  }
}

TEST(InstalledInstancesRegistry, LanguageFromTheUninstallCommandLine) {
  const stringx code = new_guid();
  uninstall_entry entry(HKEY_LOCAL_MACHINE, L"{" + code + L"}");
  entry.set(L"ProductGuid", code);
  struct command_case {
    const wchar_t* uninstall;
    langid expected;
  } cases[] = {
      {L"\"C:\\Program Files\\Larkspan\\setup.exe\" -runfromtemp -l0x040c", 0x040c},
      {L"\"C:\\Program Files\\Larkspan\\setup.exe\" -runfromtemp", 0},
      {L"\"C:\\Program Files\\Larkspan\\setup.exe -l0x040c", 0},
      {L"", 0},
  };
  for (const auto& c : cases) {
    // Overwrites the same value in each round, so one entry serves all the command lines. In the
    // third the opening quote is never closed, which makes the whole text one word and hides the
    // option in it, so the result is 0.
    entry.set(L"UninstallString", c.uninstall);
    CSetupSettings s;
    s.all_users = true;
    s.product_code = code;  // braces are added for the key
    EXPECT_EQ(installed_product_language(s), c.expected) << u8(c.uninstall);
  }
  CSetupSettings elsewhere;
  // The same product code under the per-user root has no entry, and the per-machine one must not
  // be used in its place.
  elsewhere.all_users = false;
  elsewhere.product_code = code;
  EXPECT_EQ(installed_product_language(elsewhere), 0);
}

// An instance whose uninstall subkey has no braces (picked from the list as
// it is named) still gives its language.
TEST(InstalledInstancesRegistry, LanguageOfAnInstanceNamedWithoutBraces) {
  const stringx code = new_guid();
  uninstall_entry entry(HKEY_CURRENT_USER, L"LkInstance_" + code);
  entry.set(L"ProductGuid", code);
  entry.set(L"UninstallString", L"C:\\Larkspan\\setup.exe -l0x0407");
  CSetupSettings s;
  s.product_code = code;
  find_installed_instances(s);
  // The language lookup below goes by this name, so the test stops here if another one was picked.
  ASSERT_EQ(s.install_guid, entry.name());
  // instance_key_name would put braces around this name and so miss the key; the lookup has to
  // reach it by its plain name too.
  EXPECT_EQ(installed_product_language(s), 0x0407);
}

// The whole maintenance path: the installed entry names French, so French
// is chosen over the English system and the language dialog is not offered.
TEST(InstalledInstancesRegistry, InstalledLanguageSelectsAndSuppressesTheDialog) {
  const stringx code = new_guid();
  uninstall_entry entry(HKEY_CURRENT_USER, L"{" + code + L"}");
  entry.set(L"ProductGuid", L"{" + code + L"}");
  entry.set(L"UninstallString", L"\"C:\\Program Files\\Larkspan\\setup.exe\" -runfromtemp -l0x040c");
  CSetupSettings s;
  s.product_code = code;
  // The installed product's language counts with the value 4; the case table has a row where 2
  // ignores it.
  s.script_driven = 4;
  // French has to be among the offered languages, or the installed language would be passed over
  // in favour of the system's.
  s.supported_languages = {0x0409, 0x040c};
  s.enable_language_dialog = true;
  s.default_language = 0x0409;
  find_installed_instances(s);
  choose_language(s, 0);
  EXPECT_EQ(s.ui_language, 0x040c);
  EXPECT_TRUE(s.language_from_installed_product);
  // The dialog is enabled and two languages are offered, so it is the installed-product flag that
  // turns it off.
  EXPECT_FALSE(language_dialog_wanted(s));
  EXPECT_EQ(s.install_guid, entry.name());
}

}  // namespace

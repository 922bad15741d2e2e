/*
 * Loads version resources from small probe programs in the tools folder and checks what
 * lk::version_info and the helpers around it answer. One program has a resource and the other has
 * none, so the same calls are seen both succeeding and coming back empty. A load fills the fixed
 * fields, the translation list and the string block; string queries then read that block, and a
 * failed load clears it again. The language test stands apart: it writes values under HKEY_USERS
 * and removes what it wrote before it ends.
 */
#include "foundation/version_info.h"

#include <gtest/gtest.h>

#include "foundation/ui_language.h"
#include "tests/unit/foundation/bad_names.h"
#include "tests/unit/foundation/sysinfo_support.h"
#include "tests/unit/foundation/test_text.h"

namespace {

using sysinfo_test::temp_dir;
using sysinfo_test::tools_dir;

// lkprobe.exe carries 7.1.0.42 and two translations; only the second holds
// LKInternalVersion.
TEST(VersionInfoTest, ReadsTheFixedPartAndTheTranslations) {
  lk::version_info v;
  ASSERT_TRUE(v.load(tools_dir() + L"lkprobe.exe"));
  // MAKELONG takes the low word first, so MAKELONG(1, 7) is 0x00070001: major 7 in the high word,
  // minor 1 in the low one.
  EXPECT_EQ(v.dwFileVersionMS, DWORD(MAKELONG(1, 7)));
  EXPECT_EQ(v.dwFileVersionLS, DWORD(MAKELONG(42, 0)));
  ASSERT_EQ(v.translations().size(), 2u);
  EXPECT_EQ(v.translations()[0].language, 0x0409);
  EXPECT_EQ(v.translations()[1].language, 0x0407);
  EXPECT_EQ(v.translations()[1].code_page, 1200);
}

TEST(VersionInfoTest, StringsComeFromTheFirstTranslationThatHasThem) {
  lk::version_info v;
  ASSERT_TRUE(v.load(tools_dir() + L"lkprobe.exe"));
  EXPECT_EQ(u8(v.query_string(L"FileDescription")), "Larkspan probe (English)");
  EXPECT_EQ(u8(v.query_string(L"LKInternalVersion")), "7.1.0.42-probe");
  // 040704B0 is language 0x0407 followed by code page 0x04B0, which is the decimal 1200 of the
  // second translation.
  EXPECT_EQ(u8(v.query_string(L"\\StringFileInfo\\040704B0\\FileDescription")), "Larkspan probe (German)")
      << "a full path is asked as it is";
  EXPECT_EQ(v.query_string(L"NoSuchString"), nullptr);
  EXPECT_EQ(v.query_string(stringx(300, L'x')), nullptr) << "an overlong name is cut, not overrun";

  // Copies share the block: it outlives the original.
  lk::version_info* original = new lk::version_info(v);
  lk::version_info copy(*original);
  delete original;
  EXPECT_EQ(u8(copy.query_string(L"ProductName")), "Larkspan");
}

TEST(VersionInfoTest, FileWithoutResourceLoadsNothing) {
  lk::version_info v;
  EXPECT_FALSE(v.load(tools_dir() + L"lkchild.exe"));
  EXPECT_EQ(v.dwFileVersionMS, 0u);
  EXPECT_EQ(v.query_string(L"FileDescription"), nullptr);
  EXPECT_FALSE(v.load(tools_dir() + L"no such file.exe"));
  // The last error belongs to the load just above, so nothing that may change it can come in
  // between.
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
  // A failed load empties what an earlier load gave.
  ASSERT_TRUE(v.load(tools_dir() + L"lkprobe.exe"));
  EXPECT_FALSE(v.load(tools_dir() + L"lkchild.exe"));
  EXPECT_EQ(v.dwFileVersionMS, 0u);
  EXPECT_EQ(v.query_string(L"FileDescription"), nullptr);
}

TEST(VersionInfoTest, ErrorReportFacts) {
  EXPECT_EQ(u8(lk::internal_version(tools_dir() + L"lkprobe.exe")), "7.1.0.42-probe");
  EXPECT_EQ(u8(lk::internal_version(tools_dir() + L"lkchild.exe")), "");
  // Wine registers its Internet Explorer as 9.x.
  EXPECT_EQ(u8(lk::ie_version()).substr(0, 2), "9.");
  EXPECT_EQ(u8(lk::installed_product_name(L"{6F1D3F6A-0000-4B1E-9C7D-000000000000}")), "");
  EXPECT_EQ(u8(lk::installed_product_name(L"not a product code")), "");
}

// The registry answer that systems without GetSystemDefaultUILanguage use.
TEST(UiLanguageTest, KernelAnswerAndRegistryFallback) {
  EXPECT_EQ(lk::system_ui_language(), GetSystemDefaultUILanguage());

  const wchar_t* desktop = L".Default\\Control Panel\\desktop\\ResourceLocale";
  const wchar_t* international = L".DEFAULT\\Control Panel\\International";
  auto set_value = [](const wchar_t* key, const wchar_t* name, const wchar_t* data) {
    HKEY k;
    // A failed ASSERT inside the lambda leaves only the lambda; the test itself goes on.
    ASSERT_EQ(RegCreateKeyExW(HKEY_USERS, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k, nullptr), ERROR_SUCCESS);
    // The size is in bytes with the terminator: L"00000411" gives (8 + 1) * 2 = 18.
    RegSetValueExW(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data), DWORD((lk::wlen(data) + 1) * 2));
    RegCloseKey(k);
  };
  // Wine's default user has neither value: the fallback of the fallback.
  RegDeleteKeyW(HKEY_USERS, desktop);
  HKEY intl;
  bool had_locale = false;
  if (RegOpenKeyExW(HKEY_USERS, international, 0, KEY_QUERY_VALUE, &intl) == ERROR_SUCCESS) {
    had_locale = RegQueryValueExW(intl, L"Locale", nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(intl);
  }
  // A Locale value that was there before is left alone, so these checks and the later removal run
  // only when the test creates the value itself.
  if (!had_locale) {
    EXPECT_EQ(lk::ui_language_from_registry(), 0x0409);
    set_value(international, L"Locale", L"00000411");
    EXPECT_EQ(lk::ui_language_from_registry(), 0x0411);
  }
  // A null name writes the key's default value.
  set_value(desktop, nullptr, L"00010407");  // the sort id in the high word is ignored
  EXPECT_EQ(lk::ui_language_from_registry(), 0x0407) << "ResourceLocale comes first";
  RegDeleteKeyW(HKEY_USERS, desktop);
  if (!had_locale && RegOpenKeyExW(HKEY_USERS, international, 0, KEY_SET_VALUE, &intl) == ERROR_SUCCESS) {
    RegDeleteValueW(intl, L"Locale");
    RegCloseKey(intl);
  }
}

TEST(VersionInfoTest, BadNamesLoadNothing) {
  temp_dir dir;
  for (const bad_name& b : bad_names(dir)) {
    lk::version_info v;
    // Starting from true makes a load that throws fail the next check too.
    bool loaded = true;
    EXPECT_NO_THROW(loaded = v.load(b.path)) << b.what;
    EXPECT_FALSE(loaded) << b.what;
    EXPECT_EQ(v.query_string(L"FileDescription"), nullptr) << b.what;
    EXPECT_EQ(u8(lk::internal_version(b.path)), "") << b.what;
  }
}

}  // namespace

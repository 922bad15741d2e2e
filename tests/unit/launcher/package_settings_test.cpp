#include "launcher/package_settings.h"

#include <windows.h>

#include <functional>

#include <gtest/gtest.h>

#include "tests/unit/foundation/test_text.h"

namespace {

class PackageSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    // The process id keeps test programs that run at the same time from writing to each other's
    // file.
    path_ = stringx(dir) + stringx::formatted(L"lk_settings_%lu.ini", GetCurrentProcessId());
  }
  void TearDown() override { DeleteFileW(path_.c_str()); }

  void write(const char* text) {
    // CREATE_ALWAYS empties the file first, so a short case leaves no rest of a longer one behind.
    // The bytes are written as given, without a byte order mark or a terminating null.
    HANDLE h = CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD done = 0;
    WriteFile(h, text, DWORD(strlen(text)), &done, nullptr);
    CloseHandle(h);
  }

  // On entry passed receives the user's options; the loader changes it in place. The result is
  // false when the file cannot be read.
  bool load(const char* ini, const wchar_t* line, CSetupSettings& s, stringx& passed) {
    write(ini);
    passed = line;
    return load_package_settings(s, passed, path_, false);
  }

  stringx path_;
};

TEST_F(PackageSettingsTest, SettingsTable) {
  typedef std::function<bool(const CSetupSettings&)> check;
  const struct {
    const char* ini;
    check ok;
  } cases[] = {
      {"[Startup]\r\n", [](const CSetupSettings& s) {
         // With an empty [Startup] section these are the defaults, among them script_driven 4,
         // which is not the -1 of settings that were never loaded.
         return s.script_driven == 4 && s.splash_time == 5 && s.log_mode == 1 && s.check_md5 && !s.all_users &&
                s.launcher_name == L"setup.exe" && s.default_language == 9 &&
                s.error_report_url == kDefaultErrorReportUrl;
       }},
      {"[Startup]\r\nScriptDriven=2\r\nProduct=P\r\nProductCode={C}\r\nProductGUID={G}\r\nSplashTime=9\r\n"
       "LauncherName=x.exe\r\nAllUsers=Yes\r\n[Languages]\r\nDefault=0x407\r\n",
       [](const CSetupSettings& s) {
         // With ScriptDriven=2, SplashTime and LauncherName are ignored in favour of 5 and
         // setup.exe, and ProductCode wins over ProductGUID. The next row has the default of 4,
         // and there ProductGUID wins and SplashTime counts.
         return s.product_name == L"P" && s.product_code == L"{C}" && s.splash_time == 5 &&
                s.launcher_name == L"setup.exe" && !s.all_users && s.default_language == 0x407 && !s.check_md5 &&
                s.error_report_url.empty();
       }},
      {"[Startup]\r\nProductGUID={G}\r\nProductCode={C}\r\nSplashTime=0x10\r\nAllUsers=no\r\nSmallProgress=TRUE\r\n"
       "ShowPasswordDialog=y\r\nCheckMD5=0\r\nCompanyName=Acme\r\nCompanyURL=u\r\nSkin=s.skin\r\nMediaFormat=3\r\n"
       "LogMode=2\r\nErrorReportURL=http://r/%d\r\nEnableLangDlg=1\r\n",
       [](const CSetupSettings& s) {
         return s.product_code == L"{G}" && s.splash_time == 16 && !s.all_users && s.small_progress &&
                s.show_password_dialog && !s.check_md5 && s.company_name == L"Acme" && s.company_url == L"u" &&
                s.skin == L"s.skin" && s.media_format == 3 && s.log_mode == 2 && s.error_report_url == L"http://r/%d" &&
                s.enable_language_dialog;
       }},
      {"[Languages]\r\nSupported=0x0409,0x0407,1036,0x0409\r\nRequireExactLangMatch=all\r\nRTLLangs=0x040d\r\n",
       [](const CSetupSettings& s) {
         // 1036 is decimal for 0x040C, and the second 0x0409 disappears in the set.
         return s.supported_languages == std::set<langid>{0x0407, 0x0409, 0x040C} && s.exact_match_all &&
                s.rtl_languages == std::set<langid>{0x040D};
       }},
      {"[Languages]\r\nSupported=0x0409,\r\nRTLLangs=,\r\n",
       [](const CSetupSettings& s) {
         return s.supported_languages == std::set<langid>{0x0409} && s.rtl_languages.empty();
       }},
      {"[Languages]\r\nSupported= 0x0407,,garbage\r\nRequireExactLangMatch=0x0407\r\n",
       [](const CSetupSettings& s) {
         // The blank before 0x0407 makes it read as 0, and so does the garbage word; the set keeps
         // a single 0 instead of dropping it.
         return s.supported_languages == std::set<langid>{0} && !s.exact_match_all &&
                s.exact_match_languages == std::set<langid>{0x0407};
       }},
      {"[Startup]\r\nSplashTime=abc\r\nAllUsers=\r\n", [](const CSetupSettings& s) { return s.splash_time == 0 && !s.all_users; }},
  };
  for (const auto& c : cases) {
    // Fresh settings for each row, so no value from an earlier file can satisfy a later check.
    CSetupSettings s;
    stringx passed;
    ASSERT_TRUE(load(c.ini, L"", s, passed)) << c.ini;
    EXPECT_TRUE(c.ok(s)) << c.ini;
  }
}

TEST_F(PackageSettingsTest, PackageOptionsComeFirstAndAreNotPassedOn) {
  CSetupSettings s;
  stringx passed;
  // The file's options are applied before the user's: ig is first FILE and then USER, which also
  // beats the InstallGUID key. The user's ig is consumed, and the blank that followed it remains
  // at the front of the passed line.
  ASSERT_TRUE(load("[Startup]\r\ncmdline=/s -igFILE /engineopt\r\nInstallGUID={FILE}\r\n", L"-igUSER /v\"X=1\"", s, passed));
  EXPECT_TRUE(s.silent) << "/s of cmdline makes the launcher silent";
  EXPECT_EQ(s.install_guid, L"USER") << "the user's ig is applied last";
  EXPECT_EQ(s.passed_command_line, L" /v\"X=1\"") << "neither /s nor /engineopt of cmdline reaches the engine";
}

// InstallGUID defaults to the value the run already has; a key that is
// present replaces it, also with an empty value. Without ScriptDriven=4 it is
// not read. An empty passed command line sets no passed_command_line.
TEST_F(PackageSettingsTest, InstallGuidKeepsTheRunsValueUnlessTheFileGivesOne) {
  const struct {
    const char* ini;
    const wchar_t* guid;
  } cases[] = {
      {"[Startup]\r\nProduct=P\r\n", L"{PRE}"},
      {"[Startup]\r\nInstallGUID={FILE}\r\n", L"{FILE}"},
      {"[Startup]\r\nInstallGUID=\r\n", L""},
      {"[Startup]\r\nScriptDriven=2\r\nInstallGUID={FILE}\r\n", L"{PRE}"},
  };
  for (const auto& c : cases) {
    CSetupSettings s;
    s.install_guid = L"{PRE}";
    stringx passed;
    ASSERT_TRUE(load(c.ini, L"", s, passed)) << c.ini;
    EXPECT_EQ(s.install_guid, c.guid) << c.ini;
    EXPECT_TRUE(s.passed_command_line.empty()) << c.ini;
  }
}

TEST_F(PackageSettingsTest, MissingOrMalformedFileKeepsDefaults) {
  CSetupSettings s;
  stringx passed = L"/s";
  EXPECT_FALSE(load_package_settings(s, passed, path_ + L".missing", false));
  EXPECT_EQ(s.script_driven, -1);
  EXPECT_EQ(passed, L"/s") << "the option pass is skipped";
  EXPECT_FALSE(s.silent);
  EXPECT_FALSE(load("[Startup\r\nProduct=P\r\n", L"", s, passed)) << "a header without ] fails the read";
}

}  // namespace

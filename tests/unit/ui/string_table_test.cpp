// Text lookup under Wine: the built-in table of the built setup.exe, the
// lookup order of the built-in languages (against a program carrying
// blocks in five languages), string files that override, fall back or are
// broken, fonts, formatted texts and language names.
#include "ui/string_table.h"

#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "tests/unit/foundation/scratch_folder.h"
#include "tests/unit/foundation/test_text.h"
#include "ui/language_names.h"

namespace {

// A program of the build loaded for its resources only.
class resource_module {
 public:
  // The path is taken from the folder of the test program, not from the current directory, so the
  // tests can be started anywhere. When loading fails the module stays null and the path is kept
  // for the failure message; callers check get() before use.
  explicit resource_module(const wchar_t* relative) {
    wchar_t exe[MAX_PATH] = L"";
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    path_ = stringx(exe).path_directory(true) + relative;
    // As a data file the module gives access to its resources, but none of its code runs.
    module_ = LoadLibraryExW(path_.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  }
  ~resource_module() {
    if (module_) FreeLibrary(module_);
  }
  // A copy would free the same module handle a second time.
  resource_module(const resource_module&) = delete;
  resource_module& operator=(const resource_module&) = delete;
  HMODULE get() const { return module_; }
  const stringx& path() const { return path_; }

 private:
  stringx path_;
  HMODULE module_ = nullptr;
};

// Loaded at the first call and kept until the test program ends, so the handle that the fixture
// below puts in its settings stays valid through each test.
const resource_module& launcher() {
  static resource_module setup(L"..\\bin\\setup.exe");
  return setup;
}

TEST(BuiltinStrings, TheLauncherCarriesItsTexts) {
  ASSERT_NE(launcher().get(), nullptr) << u8(launcher().path()) << " (build the setup target)";
  // Ids 1131, 1133 and 2010 are checked here and are missing from kQuotedTexts below; the other
  // samples stand in both lists and must be changed together.
  struct sample {
    unsigned id;
    const wchar_t* text;
  } samples[] = {
      {1131, L"Cancel"},
      {1133, L"Install"},
      {1622, L"Estimated time remaining: "},
      {1623, L"%d %s of %d %s downloaded at %01d.%01d %s%s"},
      {1668, L"The installation of %s requires a reboot.  Click Yes to restart now or No if you plan to restart later."},
      {1669, L"%1 optionally uses %2. Would you like to install it now?"},
      {1813, L"&OK"},
      {1834, L"&Next >"},
      {1854, L"Larkspan"},
      {1887, L"%s - Larkspan Wizard"},
      {1910, L"Install Location"},
      {2001, L"%s Setup is preparing the Larkspan Wizard, which will guide you through the rest of the setup process. Please wait."},
      {2008, L"There is not enough space to initialize the setup.  Please free up at least %ld KB on your %s drive before you run the setup."},
      {2010, L"Another instance of this setup is already running. Please wait for the other instance to finish and then try again."},
  };
  for (const auto& s : samples) {
    // Exact comparison: the texts are shown as they stand.
    stringx got = builtin_string(launcher().get(), 0x0409, s.id);
    EXPECT_EQ(std::wstring(got.c_str()), std::wstring(s.text)) << s.id << ": " << u8(got);
  }
  // This text just has to exist; its wording is not fixed here.
  EXPECT_FALSE(builtin_string(launcher().get(), 0x0409, 2009).empty());
  // Ids without a text: a block without the entry, and no block at all.
  EXPECT_EQ(builtin_string(launcher().get(), 0x0409, 1100), stringx());
  EXPECT_EQ(builtin_string(launcher().get(), 0x0409, 3000), stringx());
  // 0x10000 + 1813 cut to 16 bits would be 1813 again and give "&OK", so an id above 0xFFFF must
  // be refused, not truncated.
  EXPECT_EQ(builtin_string(launcher().get(), 0x0409, 0x10000 + 1813), stringx());
}

TEST(BuiltinStrings, OtherLanguagesGetTheEnglishTable) {
  // German, Swiss German and Japanese, then the neutral language 0 and the default language
  // 0x0400: each must end at the English text.
  for (langid language : {langid(0x0407), langid(0x0807), langid(0x0411), langid(0), langid(0x0400)})
    EXPECT_EQ(builtin_string(launcher().get(), language, 1813), stringx(L"&OK")) << std::hex << language;
}

TEST(BuiltinStrings, LanguagesAreTriedInOrder) {
  // This program carries the test blocks. Each text names its block and id, so a wrong result
  // shows which language was taken instead.
  resource_module blocks(L"..\\tools\\lkstrings.exe");
  ASSERT_NE(blocks.get(), nullptr) << u8(blocks.path());
  struct order_case {
    langid language;
    unsigned id;
    const wchar_t* expected;
  } cases[] = {
      // Every language asked for has a block, so the system's own fallback
      // between languages plays no part.
      {0x0807, 1101, L"de-CH 1101"},    // the language itself
      {0x0807, 1100, L"de-AT 1100"},    // entry empty in 0x0807: 0x0807 | 0x400 next
      {0x0407, 1100, L"de-DE 1100"},
      {0x0407, 1102, L"default 1102"},  // entry empty in 0x0407: 0x0400 next
      {0x0407, 1103, L"neutral 1103"},  // then 0
      {0x0400, 1100, L"default 1100"},
      {0x0000, 1100, L"neutral 1100"},
      {0x0407, 1104, L""},              // no language has it
  };
  for (const auto& c : cases)
    EXPECT_EQ(builtin_string(blocks.get(), c.language, c.id), stringx(c.expected)) << std::hex << c.language << " " << std::dec << c.id;
}

// A package folder with setup.ini and string files, and settings that read
// from it with the launcher's own table.
class string_files : public ::testing::Test {
 protected:
  // The string files are looked for beside ini_path under the name of the language, here
  // 0x0407.ini. The module handle is borrowed from launcher(), so nothing here frees it.
  string_files() : folder_(L"strings") {
    settings_.ini_path = folder_ / L"setup.ini";
    settings_.instance_handle = launcher().get();
    settings_.ui_language = 0x0407;
    write(L"setup.ini", "[Startup]\r\nProduct=Larkspan Demo\r\n");
  }
  // Returns void because ASSERT_TRUE needs it. A failed write marks the test as failed but leaves
  // just this function, and the test goes on.
  void write(const wchar_t* name, const std::string& text) {
    ASSERT_TRUE(scratch_folder::write_file(folder_ / name, text)) << u8(name);
  }
  scratch_folder folder_;
  // Each test gets a fresh fixture, so a changed language or path does not reach the next test.
  CSetupSettings settings_;
};

TEST_F(string_files, TheStringFileGoesFirstAndEmptyValuesFallBack) {
  // 70000 is above 65535, the highest id a string resource can have, so its text can come from a
  // file alone. The key abc is no number and must not disturb its neighbours.
  write(L"0x0407.ini",
        "[0x0407]\r\n1813=&Jawohl\r\n1822=\r\n70000=Hinweis\r\nabc=nichts\r\n"
        "[0x0409]\r\n1834=wrong section\r\n");
  struct lookup {
    unsigned id;
    const wchar_t* expected;
  } lookups[] = {
      {1813, L"&Jawohl"},
      {1822, L"Cancel"},    // empty value: the built-in text
      {1834, L"&Next >"},   // another language's section is not read
      {1835, L"< &Back"},   // missing key
      {70000, L"Hinweis"},  // the file may hold ids the table has not
      {4000, L""},
  };
  for (const auto& l : lookups) EXPECT_EQ(load_string(settings_, l.id), stringx(l.expected)) << l.id;
}

TEST_F(string_files, TheFileIsReadAgainAtEveryLookup) {
  write(L"0x0407.ini", "[0x0407]\r\n1813=&Eins\r\n");
  EXPECT_EQ(load_string(settings_, 1813), stringx(L"&Eins"));
  // A lookup that cached the file or its texts would still answer "&Eins" below.
  write(L"0x0407.ini", "[0x0407]\r\n1813=&Zwei\r\n");
  EXPECT_EQ(load_string(settings_, 1813), stringx(L"&Zwei"));
  // With the file gone the next lookup must return to the built-in text, not to the last one read.
  DeleteFileW((folder_ / L"0x0407.ini").c_str());
  EXPECT_EQ(load_string(settings_, 1813), stringx(L"&OK"));
}

TEST_F(string_files, BrokenFilesGiveTheBuiltInTexts) {
  // The conversion to std::string ends at the first NUL, so the last case writes two bytes, FF FE:
  // a UTF-16 byte order mark with no text behind it.
  const char* files[] = {
      "",                                // empty file
      "[0x0407]\r\n",                    // empty section
      "1813=&Vorher\r\n[0x0407]\r\n",    // an entry before the first header
      "[0x0407\r\n1813=&Offen\r\n",      // a header without its bracket
      "\xff\xfe\x00",                    // a broken UTF-16 file
  };
  for (const char* text : files) {
    write(L"0x0407.ini", text);
    EXPECT_EQ(load_string(settings_, 1813), stringx(L"&OK")) << text;
  }
  // The file of the last round is still in the folder under 0x0407.ini; it must not serve another
  // language.
  settings_.ui_language = 0x040c;  // no file at all
  EXPECT_EQ(load_string(settings_, 1889), stringx(L"Are you sure you want to cancel the setup?"));
  // Without this path there is no folder to search, and the lookup must still give the built-in
  // text.
  settings_.ini_path.clear();  // settings not read yet
  EXPECT_EQ(load_string(settings_, 1813), stringx(L"&OK"));
}

// Name and size fall back separately, to Tahoma and to 8: a file may set one and leave the other.
// Empty, non-numeric and negative sizes count as not set, while 0x0B is read as hexadecimal,
// giving 11.
TEST_F(string_files, FontOfTheLanguage) {
  struct font_case {
    const char* file;  // null: no string file
    const wchar_t* face;
    unsigned short size;
  } cases[] = {
      {nullptr, L"Tahoma", 8},
      {"[Properties]\r\nFontName=MS Shell Dlg\r\n", L"MS Shell Dlg", 8},
      {"[Properties]\r\nFontName=Arial\r\nFontSize=10\r\n", L"Arial", 10},
      {"[Properties]\r\nFontSize=12\r\n", L"Tahoma", 12},
      {"[Properties]\r\nFontName=\r\nFontSize=\r\n", L"Tahoma", 8},
      {"[Properties]\r\nFontSize=big\r\n", L"Tahoma", 8},
      {"[Properties]\r\nFontSize=-4\r\n", L"Tahoma", 8},
      {"[Properties]\r\nFontSize=0x0B\r\n", L"Tahoma", 11},
  };
  for (const auto& c : cases) {
    // Removes the file of the round before, so that the case without a file really has none. In
    // the first round there is nothing to delete, and the result is ignored.
    DeleteFileW((folder_ / L"0x0407.ini").c_str());
    if (c.file) write(L"0x0407.ini", c.file);
    EXPECT_EQ(language_font_name(settings_, 0x0407), stringx(c.face)) << (c.file ? c.file : "no file");
    EXPECT_EQ(language_font_size(settings_, 0x0407), c.size) << (c.file ? c.file : "no file");
  }
}

TEST_F(string_files, FormattedTextsTakeOnlyTheirArguments) {
  EXPECT_EQ(load_string_format(settings_, 1887, L"Larkspan Demo"), stringx(L"Larkspan Demo - Larkspan Wizard"));
  // Without arguments the text comes back unfilled, with its %s still in place.
  EXPECT_EQ(load_string_format(settings_, 1887), stringx(L"%s - Larkspan Wizard"));
  // An id without a text gives an empty string, whatever the arguments.
  EXPECT_EQ(load_string_format(settings_, 4000, L"x"), stringx());
  // A translation that asks for more than it is given.
  write(L"0x0407.ini", "[0x0407]\r\n2004=Fehler (%s) %s%s %n %d %x%%\r\n");
  // The first %s takes the one argument. The next two, %d and %x find none left and write nothing,
  // %n is copied as it stands, and %% becomes a single percent sign. The blanks between them
  // remain, hence the double spaces.
  EXPECT_EQ(load_string_format(settings_, 2004, L"-5001 : 0x80004005"), stringx(L"Fehler (-5001 : 0x80004005)  %n  %"));
}

TEST_F(string_files, CurrentSettingsServeTheLookupsWithoutArgument) {
  write(L"0x0407.ini", "[0x0407]\r\n1813=&Jawohl\r\n[Properties]\r\nFontName=Arial\r\n");
  set_current_settings(&settings_);
  EXPECT_EQ(load_string(1813), stringx(L"&Jawohl"));
  EXPECT_EQ(load_string_format(1887, L"Demo"), stringx(L"Demo - Larkspan Wizard"));
  EXPECT_EQ(language_font_name(0x0407), stringx(L"Arial"));
  EXPECT_EQ(language_font_size(0x0407), 8);
  set_current_settings(nullptr);
  EXPECT_EQ(current_settings(), nullptr);
  // Without settings: no string file, the running program's own table (this
  // test program has none), Tahoma 8.
  EXPECT_EQ(load_string(1813), builtin_string(nullptr, 0, 1813));
  EXPECT_EQ(load_string(1813), stringx()) << "not the string file's text";
  EXPECT_EQ(load_string_format(1887, L"Demo"), stringx());
  EXPECT_EQ(language_font_name(0x0407), stringx(L"Tahoma"));
  EXPECT_EQ(language_font_size(0x0407), 8);
}

TEST_F(string_files, LanguageNamesFromTheirFourSources) {
  // The empty value for 0x040c counts as missing, so the search goes on to setup.ini.
  write(L"0x0407.ini", "[Languages]\r\n0x0411=Japanisch\r\n0x040c=\r\n");
  // Each "not this one" sits in a source that must lose: 0x0411 is already named by the string
  // file, and 0x0407 by its own section before [0x0409] is tried.
  write(L"setup.ini",
        "[Startup]\r\nProduct=Larkspan Demo\r\n"
        "[0x0407]\r\n0x0407=Deutsch\r\n0x0411=not this one\r\n"
        "[0x0409]\r\n0x040c=French\r\n0x0407=not this one\r\n");
  EXPECT_EQ(language_display_name(settings_, 0x0411), stringx(L"Japanisch"));  // the current language's file
  EXPECT_EQ(language_display_name(settings_, 0x0407), stringx(L"Deutsch"));    // setup.ini, the language's own section
  EXPECT_EQ(language_display_name(settings_, 0x040c), stringx(L"French"));     // setup.ini, [0x0409]
  // 0x0410 is named in neither file, which leaves the name the system gives.
  EXPECT_EQ(language_display_name(settings_, 0x0410), system_language_name(0x0410));
  // Windows gives language names in its own display language, so the literal text is checked on
  // English systems alone.
  if (PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_ENGLISH) {
    EXPECT_EQ(system_language_name(0x0410), stringx(L"Italian (Italy)"));
  }
}

struct quoted_text {
  unsigned id;
  const wchar_t* text;
};

// The same rows as in string_table_gaps_test.cpp; change both together. Both lists can carry the
// same name because each stands in an unnamed namespace.
const quoted_text kQuotedTexts[] = {
      {1614, L"An error occurred while downloading the file %s.  What would you like to do?"},
      {1615, L"hr"},
      {1616, L"min"},
      {1617, L"sec"},
      {1618, L"MB"},
      {1619, L"KB"},
      {1622, L"Estimated time remaining: "},
      {1623, L"%d %s of %d %s downloaded at %01d.%01d %s%s"},
      {1652, L"%s requires the following items to be installed on your computer. Click Install to begin installing these requirements."},
      {1653, L"Installing %s"},
      {1654, L"Would you like to cancel the setup after %s has finished installing?"},
      {1655, L"The files for installation requirement %s could not be found. The installation will now stop. This is probably due to a failed, or canceled download."},
      {1656, L"The installation of %s appears to have failed. Do you want to continue the installation?"},
      {1657, L"Succeeded"},
      {1658, L"Installing"},
      {1659, L"Pending"},
      {1661, L"Status"},
      {1662, L"Requirement"},
      {1663, L"Failed"},
      {1664, L"Extracting"},
      {1665, L"Downloading"},
      {1666, L"Skipped"},
      {1667, L"The installation of %s has failed. Setup will now exit."},
      {1668, L"The installation of %s requires a reboot.  Click Yes to restart now or No if you plan to restart later."},
      {1669, L"%1 optionally uses %2. Would you like to install it now?"},
      {1804, L"Choose Setup Language"},
      {1812, L"Select the language for the installation from the choices below."},
      {1813, L"&OK"},
      {1815, L"Larkspan Wizard"},
      {1822, L"Cancel"},
      {1834, L"&Next >"},
      {1835, L"< &Back"},
      {1854, L"Larkspan"},
      {1865, L"Preparing Setup"},
      {1866, L"Please wait while the Larkspan Wizard prepares the setup."},
      {1873, L"Transfer rate: "},
      {1874, L"Estimated time left:"},
      {1880, L"/s"},
      {1887, L"%s - Larkspan Wizard"},
      {1889, L"Are you sure you want to cancel the setup?"},
      {1901, L"&Install a new instance of this application."},
      {1903, L"Existing Installed Instances Detected"},
      {1904, L"Select the appropriate application instance to maintain or update."},
      {1905, L"Setup has detected one or more instances of this application already installed on your system."},
      {1906, L"&Maintain or update the instance of this application selected below:"},
      {1907, L"Setup has detected one or more instances of this application already installed on your system. You can maintain or update an existing instance or install a completely new instance."},
      {1908, L"Select the instance of the application you want to &maintain or update below:"},
      {1909, L"Display Name"},
      {1910, L"Install Location"},
      {2001, L"%s Setup is preparing the Larkspan Wizard, which will guide you through the rest of the setup process. Please wait."},
      {2002, L"Error Code:"},
      {2003, L"Error Information:"},
      {2004, L"An error (%s) has occurred while running the setup."},
      {2005, L"Please make sure you have finished any previous setup and closed other applications. If the error still occurs, please contact your vendor: %s."},
      {2006, L"&Detail"},
      {2007, L"&Report"},
      {2008, L"There is not enough space to initialize the setup.  Please free up at least %ld KB on your %s drive before you run the setup."},
};

// The built-in English table, checked text by text: every message, page and
// button text the launcher and its dialogs quote, exactly as it must stand
// in setup.exe (a string file may still replace it).
TEST(BuiltinStrings, EveryQuotedTextStandsInTheLauncherExactly) {
  // Stops before the loop if the launcher is not built; otherwise each row would fail for that one
  // reason.
  ASSERT_NE(launcher().get(), nullptr) << u8(launcher().path()) << " (build the setup target)";
  for (const auto& q : kQuotedTexts) {
    stringx got = builtin_string(launcher().get(), 0x0409, q.id);
    // Not fatal, so one run lists each differing text with its id and what was found.
    EXPECT_EQ(std::wstring(got.c_str()), std::wstring(q.text)) << q.id << ": " << u8(got);
  }
}

}  // namespace

// The launcher's built-in English table, checked text by text: every
// message, page and button text the launcher and its dialogs quote, exactly
// as they must stand in setup.exe (a string file may still replace them).
#include "ui/string_table.h"

#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "tests/unit/foundation/test_text.h"
#include "tests/unit/test_files.h"

namespace {

struct quoted_text {
  unsigned id;
  // Compared whole: double spaces, trailing blanks, "&" shortcut marks and format markers all
  // count.
  const wchar_t* text;
};

// The same rows stand in string_table_test.cpp, so a changed text must be changed in both lists.
// The markers are part of the contract with the code that fills them in: 1623 has eight
// conversions, and their order fixes the order of the arguments. 1669 is different, as its %1 and
// %2 select arguments by position. Note the blank at the end of 1622 and 1873, which 1874 does not
// have.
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

// Reads the texts from the resources of the built program, so setup.exe must be built before this
// test runs, and a stale build is compared with its old texts.
TEST(BuiltinStringsComplete, EveryQuotedTextStandsInTheLauncherExactly) {
  stringx path = test_files::build_path(L"bin\\setup.exe");
  // Mapped as a data file, the program's resources can be read without running its code or loading
  // the libraries it imports.
  HMODULE setup = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  // Fatal, because the Windows resource functions take a null module to mean the calling program,
  // which here is the test itself.
  ASSERT_NE(setup, nullptr) << u8(path) << " (build the setup target)";
  // The check in the loop is not fatal, so one run reports each text that differs and still
  // reaches FreeLibrary.
  for (const auto& q : kQuotedTexts) {
    // 0x0409 is English (United States).
    stringx got = builtin_string(setup, 0x0409, q.id);
    // Both sides become std::wstring for an exact comparison, character by character; the id in
    // the message tells which row failed.
    EXPECT_EQ(std::wstring(got.c_str()), std::wstring(q.text)) << q.id << ": " << u8(got);
  }
  // Balances the load above; the fatal check returns early just when there is no module to free.
  FreeLibrary(setup);
}

}  // namespace

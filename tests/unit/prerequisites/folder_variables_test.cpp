// Folder variables of .prq paths and the variables of prerequisite command
// lines, against the real folders and registry of the test prefix.
#include <windows.h>

#include <gtest/gtest.h>

#include "contracts/setup_settings.h"
#include "prerequisites/setup_prerequisite.h"
#include "tests/unit/foundation/test_text.h"

namespace {

// Expected paths are asked of the system, so the tests do not depend on where Windows is
// installed.
stringx windows_dir() {
  wchar_t b[MAX_PATH];
  GetWindowsDirectoryW(b, MAX_PATH);
  return b;
}
stringx system_dir() {
  wchar_t b[MAX_PATH];
  GetSystemDirectoryW(b, MAX_PATH);
  return b;
}

TEST(FolderVariables, PathVariables) {
  CSetupPreRequisite prq(nullptr, nullptr, nullptr, nullptr);
  fs_redirection_switch r;
  const wchar_t* key = L"Software\\LarkspanPrqTest\\Foo";
  // 14 is the size in bytes: six characters and the null, two bytes each. It must change along
  // with the text.
  RegSetKeyValueW(HKEY_CURRENT_USER, key, L"InstallDir", REG_SZ, L"C:\\Foo", 14);
  // A value and the rest are joined by one backslash whether or not the input has it, and a
  // variable standing alone gets none. Unknown, wrongly cased, unclosed or not leading variables
  // leave the text as it was. A registry value that is missing drops out, leaving "bin\x.exe".
  const struct {
    const wchar_t* in;
    stringx out;
  } cases[] = {
      {L"[WindowsFolder]Wininit.ini", windows_dir() + L"\\Wininit.ini"},
      {L"[WindowsFolder]\\Wininit.ini", windows_dir() + L"\\Wininit.ini"},
      {L"[SystemFolder]", system_dir()},
      {L"[programfilesfolder]x.dll", L"[programfilesfolder]x.dll"},
      {L"[NoSuchFolder]x.dll", L"[NoSuchFolder]x.dll"},
      {L"C:\\a\\[WindowsFolder]x", L"C:\\a\\[WindowsFolder]x"},
      {L"[WindowsFolder", L"[WindowsFolder"},
      {L"[HKEY_CURRENT_USER\\Software\\LarkspanPrqTest\\Foo\\InstallDir]bin\\x.exe", L"C:\\Foo\\bin\\x.exe"},
      {L"[HKEY_CURRENT_USER\\Software\\LarkspanPrqTest\\Foo\\Missing]bin\\x.exe", L"bin\\x.exe"},
      {L"[hkey_current_user\\Software\\LarkspanPrqTest\\Foo\\InstallDir]bin", L"[hkey_current_user\\Software\\LarkspanPrqTest\\Foo\\InstallDir]bin"},
      {L"[HKEY_CURRENT_USER\\]bin", L"[HKEY_CURRENT_USER\\]bin"},
  };
  for (const auto& c : cases) {
    stringx got = prq.expand_path_variable(c.in, r);
    EXPECT_TRUE(lk::stringx_exact(got.c_str()) == c.out.c_str()) << u8(c.in) << " gave " << u8(got);
    // The switch is shared by the whole table, so a case that turned redirection off would also
    // fail the cases after it.
    EXPECT_FALSE(r.is_off()) << u8(c.in);
  }
  // Failed expectations do not end the test, so this cleanup is still reached.
  RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\LarkspanPrqTest");
}

TEST(FolderVariables, SixtyFourBitVariablesSwitchRedirectionOff) {
  CSetupPreRequisite prq(nullptr, nullptr, nullptr, nullptr);
  {
    fs_redirection_switch r;
    // Standing alone, this variable keeps a trailing backslash, unlike [SystemFolder].
    stringx folder = prq.expand_path_variable(L"[ProgramFiles64Folder]", r);
    EXPECT_TRUE(r.is_off());
    EXPECT_EQ(L"C:\\Program Files\\", folder);
    // With redirection off the system folder is the real 64-bit one.
    EXPECT_EQ(system_dir() + L"\\x.dll", prq.expand_path_variable(L"[System64Folder]x.dll", r));
  }
  // A fresh switch, made after the first has left its scope, so the state checked below is not
  // inherited.
  fs_redirection_switch r;
  EXPECT_EQ(L"C:\\Program Files (x86)\\x.dll", prq.expand_path_variable(L"[ProgramFilesFolder]x.dll", r));
  EXPECT_FALSE(r.is_off());
  // Redirection is back on once the switch is gone: the 32-bit folder again.
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((system_dir() + L"\\kernel32.dll").c_str()));
}

TEST(FolderVariables, CommandLineVariables) {
  CSetupPreRequisite prq(nullptr, nullptr, nullptr, nullptr);
  prq.set_product_language(1031);
  prq.set_data_folder(L"C:\\Temp\\pre\\");
  wchar_t exe[MAX_PATH];
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  stringx exe_path(exe);
  // The folder without its final backslash, the form [SETUPEXEDIR] is expected to give.
  stringx dir = exe_path.substr(0, exe_path.rfind(L'\\'));
  // The data folder ends with a backslash and the text goes on with one, yet a single one remains.
  EXPECT_EQ(L"/l 1031 /log C:\\Temp\\pre\\log.txt", prq.expand_command_line(L"/l [ProductLanguage] /log [LKPREREQDIR]\\log.txt"));
  EXPECT_EQ(L"1031-1031", prq.expand_command_line(L"[ProductLanguage]-[ProductLanguage]"));
  // The test program must be built under this name for the comparison to hold.
  EXPECT_EQ(L"unit_prerequisites.exe " + dir, prq.expand_command_line(L"[SETUPEXENAME] [SETUPEXEDIR]"));
  EXPECT_EQ(L"[productlanguage]", prq.expand_command_line(L"[productlanguage]"));
  EXPECT_EQ(L"", prq.expand_command_line(L""));
  // A value that contains a variable is not expanded again.
  prq.set_data_folder(L"C:\\[LKPREREQDIR]");
  EXPECT_EQ(L"C:\\[LKPREREQDIR] x", prq.expand_command_line(L"[LKPREREQDIR] x"));
}

TEST(FolderVariables, ProductLanguageComesFromTheSettings) {
  CSetupSettings settings(GetModuleHandleW(nullptr));
  // Set before the object is built, and set_product_language is not called, so 1036 can come from
  // the settings alone.
  settings.ui_language = 1036;
  CSetupPreRequisite prq(nullptr, nullptr, nullptr, &settings);
  EXPECT_EQ(L"/lang:1036", prq.expand_command_line(L"/lang:[ProductLanguage]"));
}

}  // namespace

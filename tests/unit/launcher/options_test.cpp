/*
 * Feeds command lines through the launcher's two option passes and checks both the settings they
 * produce and the text left to pass on. It also checks the lines built for a relaunch from a
 * temporary copy and for a restart from the first launcher. These belong together: the relaunch
 * line carries options that the copy parses again, and the restart line has to drop them.
 */
#include "launcher/options.h"

#include <functional>

#include <gtest/gtest.h>

#include "tests/unit/foundation/test_text.h"

namespace {

// Its folder, C:\media, is the source folder when an option gives no path of its own.
const wchar_t kLauncher[] = L"C:\\media\\setup.exe";

// Both passes, as a run applies them to the real command line.
struct parsed {
  CSetupSettings s;
  stringx passed;
};
// The early pass takes the line as it is. The second pass then gets the whole line again as a
// string it edits in place, so passed ends up holding only what neither pass keeps from the
// engine. The passes share the settings and must run in this order.
parsed parse_both(const wchar_t* line) {
  parsed r;
  parse_early_options(r.s, kLauncher, line);
  r.passed = line;
  parse_options(r.s, r.passed);
  return r;
}

TEST(OptionsTest, OptionTable) {
  typedef std::function<bool(const CSetupSettings&)> check;
  // Each row pairs a check of the settings with the exact leftover text. Some options act on the
  // launcher and are still passed on, such as /S; others are removed, such as -media_path:. An
  // unquoted blank ends a value, so -media_path:C:\My Media sets C:\My and leaves "Media". In the
  // last row the tab belongs to the word, which therefore has no - or / at its start: silent stays
  // off, yet the leftover text loses the tab.
  const struct {
    const wchar_t* line;
    check ok;
    const wchar_t* passed_on;
  } cases[] = {
      {L"/S", [](const CSetupSettings& s) { return s.silent; }, L"/S"},
      {L"-s", [](const CSetupSettings& s) { return s.silent; }, L"-s"},
      {L"-sx", [](const CSetupSettings& s) { return !s.silent; }, L"-sx"},
      {L"/auto", [](const CSetupSettings& s) { return s.automatic; }, L"/auto"},
      {L"-no_engine", [](const CSetupSettings& s) { return s.no_engine; }, L"-no_engine"},
      {L"-delayedstart:12", [](const CSetupSettings& s) { return s.delay_seconds == 12; }, L""},
      {L"-delayedstart:x", [](const CSetupSettings& s) { return s.delay_seconds == 0; }, L""},
      {L"-tempdisk1folder:\"C:\\t\\\"", [](const CSetupSettings& s) { return s.is_clone && s.temp_folder == L"C:\\t\\"; }, L""},
      {L"-tempdisk1folder:", [](const CSetupSettings& s) { return s.is_clone && s.temp_folder.empty(); }, L""},
      {L"-extract_all:D:\\out", [](const CSetupSettings& s) { return s.extract_all && s.temp_folder == L"D:\\out"; }, L""},
      {L"/runfromtemp -LK_temp", [](const CSetupSettings& s) { return s.run_from_temp; }, L""},
      {L"-media_path:\"C:\\My Media\"", [](const CSetupSettings& s) { return s.source_folder == L"C:\\My Media" && !s.from_internet; }, L""},
      {L"-media_path:C:\\My Media", [](const CSetupSettings& s) { return s.source_folder == L"C:\\My"; }, L"Media"},
      {L"-media_path:A -media_path:B", [](const CSetupSettings& s) { return s.source_folder == L"A"; }, L""},
      {L"-media_path:", [](const CSetupSettings& s) { return s.source_folder == L"C:\\media"; }, L""},
      {L"-media_path:http://h/p", [](const CSetupSettings& s) { return s.from_internet && s.source_folder == L"http://h/p"; }, L""},
      {L"-installfromweb:file://server/share/disk1", [](const CSetupSettings& s) { return s.from_internet && s.source_folder == L"\\\\server\\share\\disk1"; }, L""},
      {L"-installfromweb:", [](const CSetupSettings& s) { return s.from_internet && s.source_folder == L"C:\\media"; }, L""},
      {L"-LK_OriginalLauncher:\"D:\\a.exe\"", [](const CSetupSettings& s) { return s.original_launcher == L"D:\\a.exe"; }, L""},
      {L"-l1031", [](const CSetupSettings& s) { return s.command_line_language == 0x0407; }, L""},
      {L"/L0x0407", [](const CSetupSettings& s) { return s.command_line_language == 0x0407; }, L""},
      {L"-L0X0407", [](const CSetupSettings& s) { return s.command_line_language == 0x0407; }, L""},
      {L"-ig\"{G}\"", [](const CSetupSettings& s) { return s.install_guid == L"{G}"; }, L""},
      {L"-hide_progress -hide_splash -hide_usd", [](const CSetupSettings& s) { return s.hide_progress && s.hide_splash_image && s.hide_instance_page; }, L""},
      {L"-rebootnow", [](const CSetupSettings& s) { return s.reboot; }, L"-rebootnow"},
      {L"-packageX", [](const CSetupSettings& s) { return s.from_package; }, L"-packageX"},
      {L"-package:\"C:\\p.exe\"", [](const CSetupSettings& s) { return s.from_package; }, L"-package:\"C:\\p.exe\""},
      {L"-f2\"C:\\l.log\"", [](const CSetupSettings& s) { return s.engine_log_option == L"C:\\l.log"; }, L"-f2\"C:\\l.log\""},
      {L"-no_deleter -no_selfdeleter -clone_wait", [](const CSetupSettings& s) { return s.keep_files && s.no_self_delete && s.clone_wait; }, L""},
      {L"-show_err_dlg -show_err_msg -show_err_msg_invalid_identity", [](const CSetupSettings& s) { return s.show_error_dialog && s.show_error_message && s.show_identity_error; }, L""},
      {L"/runprerequisites:\"x\" /debuglog\"y\" /v\"ARG=1\"", [](const CSetupSettings&) { return true; }, L"/runprerequisites:\"x\" /debuglog\"y\" /v\"ARG=1\""},
      {L"\t/s", [](const CSetupSettings& s) { return !s.silent; }, L"/s"},
  };
  for (const auto& c : cases) {
    parsed r = parse_both(c.line);
    EXPECT_TRUE(c.ok(r.s)) << u8(c.line);
    EXPECT_EQ(r.passed, c.passed_on) << u8(c.line);
  }
}

TEST(OptionsTest, RelaunchCommandLine) {
  // The media path is the folder of the first launcher, and both folders are written with a
  // closing backslash even when the argument has none. A backslash before the closing quote does
  // not escape it for this parser, so the value ends where intended.
  stringx line = relaunch_command_line(L"C:\\T\\{G}\\setup.exe", L"/s -no_selfdeleter -LK_temp", L"C:\\media\\setup.exe",
                                       L"C:\\T\\{G}");
  EXPECT_EQ(line, L"\"C:\\T\\{G}\\setup.exe\" /s -no_selfdeleter -LK_temp -media_path:\"C:\\media\\\" "
                  L"-tempdisk1folder:\"C:\\T\\{G}\\\" -LK_OriginalLauncher:\"C:\\media\\setup.exe\"");
  // The copy parses what it was given: the user's media_path: comes first and wins.
  CSetupSettings s;
  // The temporary folder already ends in a backslash this time, and the parsed value must not get
  // a second one. The generated -media_path:"C:\media\" follows the user's D:\mine, so the first
  // match decides.
  parse_early_options(s, L"C:\\T\\{G}\\setup.exe",
                      relaunch_command_line(L"C:\\T\\{G}\\setup.exe", L"-media_path:D:\\mine", L"C:\\media\\setup.exe", L"C:\\T\\{G}\\")
                          );
  EXPECT_EQ(s.source_folder, L"D:\\mine");
  EXPECT_TRUE(s.is_clone);
  EXPECT_EQ(s.temp_folder, L"C:\\T\\{G}\\");
  EXPECT_EQ(s.original_launcher, L"C:\\media\\setup.exe");
}

TEST(OptionsTest, RestartCommandLineNamesTheFirstLauncher) {
  CSetupSettings s;
  s.launcher_path = L"C:\\T\\{G}\\setup.exe";
  const stringx copy_line = L"\"C:\\T\\{G}\\setup.exe\" /s -no_selfdeleter -LK_temp -media_path:\"C:\\media\\\" "
                            L"-tempdisk1folder:\"C:\\T\\{G}\\\" -LK_OriginalLauncher:\"C:\\media\\setup.exe\"";
  // The program name is replaced by the path in -LK_OriginalLauncher:, and the options added for
  // the copy are removed, which leaves just the user's /s.
  EXPECT_EQ(restart_command_line(s, copy_line), L"\"C:\\media\\setup.exe\" /s");
  // For a run from a package, the file to start again is the one named by -package:, ahead of the
  // original launcher; that option is then dropped as well. The flag stays set for the last check,
  // where a line without the copy's mark is still returned untouched.
  s.from_package = true;
  EXPECT_EQ(restart_command_line(s, copy_line + L" -package:\"D:\\one.exe\""), L"\"D:\\one.exe\" /s");
  EXPECT_EQ(restart_command_line(s, L"\"C:\\x\\setup.exe\" /s"), L"\"C:\\x\\setup.exe\" /s") << "without LK_temp, unchanged";
}

}  // namespace

// The installation loop of a silent phase with real child programs: what
// each failure behaviour and restart behaviour does, descriptions replaced
// from their AltPrqURL, checksums, the restart bookkeeping and elevation.
#include <windows.h>

#include <gtest/gtest.h>

#include "foundation/file_digest.h"
#include "foundation/restart.h"
#include "prerequisites/prereq_dialog.h"
#include "prerequisites/shell_launch.h"
#include "tests/unit/prerequisites/prereq_phase_fixture.h"

namespace {

int g_restarts = 0;
int record_restart(unsigned, unsigned long) {
  ++g_restarts;
  return 1;
}

class InstallLoopTest : public PrereqPhaseTest {
 protected:
  void SetUp() override {
    PrereqPhaseTest::SetUp();
    g_restarts = 0;
    old_restart_ = lk::set_restart_action(record_restart);
  }
  void TearDown() override { lk::set_restart_action(old_restart_); }

  // The loop's own result (0, 7 or 9) for what is scheduled now.
  int run_loop(bool register_restart = false) {
    CSetupPrereqMgr manager(host_);
    bool needs_admin = false, has_visible = false;
    manager.check(L"", needs_admin, has_visible);
    LkPreReqDlg dialog(manager);
    dialog.set_register_restart(register_restart);
    return dialog.run(nullptr, L"", !has_visible, nullptr);
  }

  lk::restart_action old_restart_ = nullptr;
};

TEST_F(InstallLoopTest, FailureBehaviorWhenTheConditionsStillHold) {
  struct {
    const char* behavior;
    int result;
    bool next_runs;
  } cases[] = {
      {"Failure=\"1\"", 9, false},                // nobody answers a silent run: a required one stops it
      {"Failure=\"1\" Optional=\"1\"", 0, true},  // an optional one lets it go on
      {"Failure=\"2\"", 9, false},
      {"Failure=\"3\"", 0, true},
  };
  media_child(L"Broken");
  media_child(L"Next");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.behavior);
    DeleteFileW(box_.file(L"next.txt").c_str());
    // The program runs but leaves its marker missing: the conditions still call for it.
    add(0, L"Broken.prq", child_prq(L"Broken", L"broken.txt", "/exit:0", c.behavior, false));
    add(1, L"Next.prq", child_prq(L"Next", L"next.txt"));
    EXPECT_EQ(run_loop(), c.result);
    EXPECT_EQ(sandbox_file_exists(L"next.txt"), c.next_runs);
  }
  EXPECT_NE(box_.log().find("The prerequisite appears to have failed..."), std::string::npos);
}

TEST_F(InstallLoopTest, RestartBehaviorTable) {
  struct {
    const char* behavior;
    const char* exit_code;  // 3010 is listed as meaning a restart
    int result;
    int restarts;
    bool noted;
  } cases[] = {
      {"Reboot=\"1\"", "3010", 7, 0, false},  // ends the phase, Windows is not restarted
      {"Reboot=\"1\"", "0", 0, 0, false},
      {"Reboot=\"2\"", "3010", 7, 1, false},  // a silent run answers the question with Yes
      {"Reboot=\"2\"", "0", 0, 0, false},
      {"Reboot=\"8\"", "0", 7, 1, false},     // asks even without a restart detected
      {"Reboot=\"16\"", "3010", 7, 1, false},
      {"Reboot=\"32\"", "3010", 0, 0, true},
      {"Reboot=\"4\"", "3010", 0, 0, false},
  };
  media_child(L"Runtime");
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.behavior << " exit " << c.exit_code);
    DeleteFileW(box_.file(L"runtime.txt").c_str());
    g_restarts = 0;
    host_.calls.clear();
    std::string body = child_prq(L"Runtime", L"runtime.txt", std::string("/exit:") + c.exit_code, c.behavior);
    body.replace(body.find("cmdline="), 0, "returncodetoreboot=\"3010\" ");
    add(0, L"Runtime.prq", body);
    EXPECT_EQ(run_loop(), c.result);
    EXPECT_EQ(g_restarts, c.restarts);
    EXPECT_EQ(host_.called("note_restart_due 1"), c.noted);
  }
}

TEST_F(InstallLoopTest, RestartBookkeepingNamesTheRunAndStaysForTheRestart) {
  media_child(L"Runtime");
  std::string body = child_prq(L"Runtime", L"runtime.txt", "/exit:3010");
  body.replace(body.find("cmdline="), 0, "returncodetoreboot=\"3010\" ");
  add(3, L"Runtime.prq", body);
  host_.setup_ini.erase(L"PreReq0");
  EXPECT_EQ(run_loop(), 0) << "no PreReq0: nothing is read";
  add(0, L"Runtime.prq", body);
  host_.setup_ini.erase(L"PreReq3");
  EXPECT_EQ(run_loop(true), 7);
  EXPECT_EQ(value(kCurrentVersion, kResumeValue), "0");
  stringx own = GetCommandLineW();
  EXPECT_EQ(value(kRunOnce, kRunOnceValue), "restart:" + u8(own.trim(L" ")));
}

TEST_F(InstallLoopTest, DownloadedFilesRunOnlyWhenVerified) {
  stringx child = prq_test::lkchild();
  std::string md5 = u8(lk::file_digest_text(child, lk::digest_kind::md5));
  std::string sha256 = u8(lk::file_digest_text(child, lk::digest_kind::sha256));
  std::string lower = md5;
  for (char& c : lower) c = char(tolower(c));
  struct {
    stringx url;
    std::string checksum;
    int result;
  } cases[] = {
      {child, "", 0},
      {child, md5, 0},
      {child, lower, 0},  // compared without regard to case
      {child, sha256, 0},
      {child, std::string(32, '0'), 9},
      {child, std::string(40, 'A'), 9},  // neither an MD5 nor a SHA-256 digest
      {box_.file(L"absent.exe"), "", 9},  // the download did not complete
      {L"", "", 9},                       // nowhere to fetch it from
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(u8(c.url) + " " + c.checksum);
    DeleteFileW(box_.file(L"tool.txt").c_str());
    std::string body = child_prq(L"Tool", L"tool.txt");
    body.replace(body.find("<file LocalFile=\"lkchild.exe\" URL=\"\"/>"), 38,
                 "<file LocalFile=\"lkchild.exe\" URL=\"" + prq_test::xml(c.url) +
                     "\" CheckSum=\"" + c.checksum + "\"/>");
    add(0, L"Tool.prq", body);
    EXPECT_EQ(run_loop(), c.result);
    EXPECT_EQ(sandbox_file_exists(L"tool.txt"), c.result == 0);
    EXPECT_EQ(test_files::exists(temp_ + L"\\Tool\\lkchild.exe"), c.result == 0) << "a rejected file is deleted";
  }
  EXPECT_NE(box_.log().find("checksum mismatch for "), std::string::npos);
}

TEST_F(InstallLoopTest, AltPrqUrlReplacesTheDescriptionOnlyFromATrustedSource) {
  // The original names a file that is not there; the alternative one that is.
  stringx alt_folder = box_.file(L"alt");
  CreateDirectoryW(alt_folder.c_str(), nullptr);
  std::string alt_body = child_prq(L"Tool", L"tool.txt");
  alt_body.replace(alt_body.find("URL=\"\""), 6, "URL=\"" + prq_test::xml(prq_test::lkchild()) + "\"");
  test_files::write_bytes(alt_folder + L"\\Tool.prq", "<SetupPrereq>" + alt_body + "</SetupPrereq>");
  struct {
    stringx alt_url;
    int result;
  } cases[] = {
      {alt_folder + L"\\Tool.prq", 0},        // from the media
      {L"http://127.0.0.1:9/Tool.prq", 9},    // plain http: logged, the original stays
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(u8(c.alt_url));
    DeleteFileW(box_.file(L"tool.txt").c_str());
    std::string body = child_prq(L"Tool", L"tool.txt");
    body.replace(body.find("URL=\"\""), 6, "URL=\"" + path_xml(L"absent.exe") + "\"");
    body.replace(body.find("<properties Id=\"Tool\"/>"), 23,
                 "<properties Id=\"Tool\" AltPrqURL=\"" + prq_test::xml(c.alt_url) + "\"/>");
    add(0, L"Tool.prq", body);
    EXPECT_EQ(run_loop(), c.result);
    EXPECT_EQ(sandbox_file_exists(L"tool.txt"), c.result == 0);
  }
  EXPECT_NE(box_.log().find("AltPrqURL http://127.0.0.1:9/Tool.prq is not used"), std::string::npos) << box_.log();
}

// The elevated restart through the shell seam: what would ask for elevation.
SHELLEXECUTEINFOW g_seen;
std::wstring g_seen_file, g_seen_parameters, g_seen_verb;
bool g_start_child = false;
BOOL record_shell(SHELLEXECUTEINFOW* info) {
  g_seen = *info;
  g_seen_file = info->lpFile ? info->lpFile : L"";
  g_seen_parameters = info->lpParameters ? info->lpParameters : L"";
  g_seen_verb = info->lpVerb ? info->lpVerb : L"";
  if (!g_start_child) return FALSE;  // the user refused
  stringx cmd = L"\"" + prq_test::lkchild() + L"\" /exit:5";
  STARTUPINFOW si = {sizeof si};
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessW(nullptr, &cmd[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi))
    return FALSE;
  CloseHandle(pi.hThread);
  info->hProcess = pi.hProcess;
  return TRUE;
}

class ElevatedRestartTest : public PrereqPhaseTest {
 protected:
  void SetUp() override {
    PrereqPhaseTest::SetUp();
    old_ = prq::set_shell_execute_for_testing(record_shell);
    g_seen_file.clear();
    media_child(L"Admin");
    add(0, L"Admin.prq", child_prq(L"Admin", L"admin.txt"));
  }
  void TearDown() override { prq::set_shell_execute_for_testing(old_); }
  int elevate(bool started) {
    g_start_child = started;
    host_.setup_ini[L"PreReqFeatures0"] = L"F1";
    CSetupPrereqMgr manager(host_);
    bool needs_admin = false, has_visible = false;
    manager.check(L"F1,F2", needs_admin, has_visible);
    LkPreReqDlg dialog(manager);
    dialog.set_needs_elevation(true);
    dialog.set_register_restart(true);
    dialog.set_features_for_testing(L"F1,F2");
    // What Install does when rights are missing (the window itself is the
    // dialog tests' concern).
    return dialog.install_all();
  }
  prq::shell_execute_fn old_ = nullptr;
};

TEST_F(ElevatedRestartTest, StartsTheUsersLauncherWithRunasAndReturnsItsExitCode) {
  host_.settings.silent = false;
  EXPECT_EQ(elevate(true), 5);
  EXPECT_EQ(g_seen_verb, L"runas");
  EXPECT_EQ(g_seen.fMask, ULONG(SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI | SEE_MASK_NOZONECHECKS));
  EXPECT_EQ(g_seen.nShow, SW_SHOW);
  // The fake host translates the command line as "restart:<line>"; the
  // program is what comes before the first blank.
  stringx own = GetCommandLineW();
  own.trim(L" ");
  stringx translated = L"restart:" + own;
  EXPECT_EQ(u8(g_seen_file.c_str()), u8(translated.substr(0, translated.find(L' '))));
  EXPECT_NE(g_seen_parameters.find(L" /runprerequisites\"F1,F2\""), std::wstring::npos) << u8(g_seen_parameters.c_str());
  EXPECT_EQ(value(kCurrentVersion, kResumeValue), "-1") << "registered before the elevated copy starts";
  EXPECT_FALSE(sandbox_file_exists(L"admin.txt")) << "this process installs nothing itself";
  EXPECT_NE(box_.log().find("Prerequisites need elevation; launching elevated with arguments: "), std::string::npos);
}

TEST_F(ElevatedRestartTest, RefusedElevationStopsThePhase) {
  EXPECT_EQ(elevate(false), 9);
  EXPECT_EQ(g_seen.nShow, SW_HIDE) << "a silent run starts its copy hidden";
  EXPECT_FALSE(sandbox_file_exists(L"admin.txt"));
}

}  // namespace

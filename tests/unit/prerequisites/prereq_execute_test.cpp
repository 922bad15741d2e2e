// Running prerequisites for real under Wine: the switch-driven child program
// through the shell, and wixl-built Windows Installer packages installed in
// this process by Wine's msi.dll, with their progress on a real bar.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include "contracts/setup_settings.h"
#include "prerequisites/msi_progress.h"
#include "prerequisites/setup_prerequisite.h"
#include "tests/unit/foundation/test_text.h"
#include "tests/unit/prerequisites/prereq_sandbox.h"

namespace {

using prq_test::xml;

// A hidden window with a progress bar and a status text, as the dialog has.
class progress_windows {
 public:
  // InitCommonControlsEx has to come first: it registers the progress bar's window class, and
  // without it creating bar_ can fail and leave a null handle.
  progress_windows() {
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&icc);
    // The frame has neither a parent nor WS_VISIBLE, so nothing appears on the desktop, yet its
    // children still take messages and keep their text and position.
    frame_ = CreateWindowExW(0, L"STATIC", L"Prerequisite test", WS_POPUP, 0, 0, 300, 100, nullptr, nullptr, nullptr,
                             nullptr);
    bar_ = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD, 0, 0, 200, 10, frame_, nullptr, nullptr, nullptr);
    status_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 20, 200, 10, frame_, nullptr, nullptr, nullptr);
  }
  // Destroying the frame destroys its child windows too, so bar_ and status_ need no call of their
  // own. Windows lets only the creating thread do this, so the object must end on the thread that
  // made it.
  ~progress_windows() { DestroyWindow(frame_); }
  HWND bar() const { return bar_; }
  HWND status() const { return status_; }
  // With FALSE, PBM_GETRANGE answers the upper limit of the range; TRUE would give the lower one.
  int range() const { return int(SendMessageW(bar_, PBM_GETRANGE, FALSE, 0)); }
  int position() const { return int(SendMessageW(bar_, PBM_GETPOS, 0, 0)); }
  // Reads back at most 299 characters, as the buffer also holds the terminating null.
  std::string status_text() const {
    wchar_t text[300] = L"";
    GetWindowTextW(status_, text, 300);
    return u8(text);
  }

 private:
  HWND frame_, bar_, status_;
};

// Gives each test a fresh data folder with the child program in it, and keeps the settings and the
// cancel flag that the loaded prerequisite is given by address.
class ExecuteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ = box_.file(L"data");
    CreateDirectoryW(data_.c_str(), nullptr);
    CopyFileW(prq_test::lkchild().c_str(), (data_ + L"\\lkchild.exe").c_str(), FALSE);
    settings_.ui_language = 1033;
  }

  // A prerequisite loaded in the plain mode from `body`.
  CSetupPreRequisite& load(const std::string& body, HWND bar = nullptr, HWND status = nullptr) {
    // Each call overwrites the same test.prq and destroys the prerequisite loaded before it, so a
    // reference from an earlier call must not be used after the next one.
    prq_path_ = box_.write_prq(L"test.prq", body);
    requisite_.reset(new CSetupPreRequisite(bar, status, &cancel_, &settings_));
    requisite_->load(prq_path_, false, L"");
    return *requisite_;
  }
  // A file that does not exist reads as "<missing>", which tests compare against to tell whether a
  // program ran.
  std::string data_file(const wchar_t* name) {
    return test_files::read_bytes(data_ + L"\\" + name);
  }
  std::string data_xml() { return xml(data_); }

  prq_test::sandbox box_;
  stringx data_;
  stringx prq_path_;
  CSetupSettings settings_;
  volatile bool cancel_ = false;
  // Declared last so that it is destroyed first: it was given the addresses of cancel_ and
  // settings_, which have to outlive it.
  std::unique_ptr<CSetupPreRequisite> requisite_;
};

// The two command lines differ only in their exit code, so the code returned tells which one was
// taken: 5 for cmdline, 6 for cmdlinesilent. The child writes the show state it was started with
// to show.txt. The last row shows that the two choices are separate: forcesilent changes the show
// state to 0 but still exits with 5.
TEST_F(ExecuteTest, ProgramGetsTheCommandLineAndShowStateOfTheRun) {
  struct {
    bool silent;
    const char* behavior;
    const char* force_silent;
    std::uint32_t exit_code;
    const char* show;
  } cases[] = {
      {false, "", "", 5, "1"},             // interactive: cmdline, shown normally
      {true, "", "", 6, "1"},              // silent: cmdlinesilent
      {false, "Hidden=\"1\"", "", 6, "1"},  // a hidden prerequisite always runs silently
      {false, "", "1", 5, "0"},            // forcesilent starts it hidden even interactively
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "silent " << c.silent << " " << c.behavior << " force " << c.force_silent);
    // Without this, a child that failed to write its file would pass on the one left by the
    // previous row.
    DeleteFileW((data_ + L"\\show.txt").c_str());
    CSetupPreRequisite& r = load(std::string("<execute file=\"lkchild.exe\" ") +
                                 "cmdline=\"/showto:[LKPREREQDIR]\\show.txt /exit:5\" " +
                                 "cmdlinesilent=\"/showto:[LKPREREQDIR]\\show.txt /exit:6\" forcesilent=\"" +
                                 c.force_silent + "\"/><behavior " + c.behavior + "/>");
    // [LKPREREQDIR] in the command line stands for this folder. It is set here because the test
    // calls ExecuteGenericPrerequisite directly; the tests that go through ExecutePrerequisite do
    // not set it themselves.
    r.set_data_folder(data_);
    EXPECT_EQ(r.ExecuteGenericPrerequisite(data_, c.silent), c.exit_code);
    EXPECT_EQ(data_file(L"show.txt"), c.show);
  }
  EXPECT_NE(box_.log().find("Launching: " + u8(data_) + "\\lkchild.exe [open] /showto:"), std::string::npos)
      << box_.log();
}

// 1641 is the second entry of the list, so the match must look past the first. The run still
// counts as a success although the exit code is not zero.
TEST_F(ExecuteTest, ListedExitCodeMeansARestart) {
  CSetupPreRequisite& r = load(
      "<execute file=\"lkchild.exe\" cmdline=\"/exit:1641\" returncodetoreboot=\"3010,1641\"/>");
  EXPECT_TRUE(r.ExecutePrerequisite(data_, false));
  EXPECT_TRUE(r.reboot_required());
  std::string log = box_.log();
  EXPECT_NE(log.find("Return Code from EXE: 1641"), std::string::npos) << log;
  EXPECT_NE(log.find("Exit Code Match -- Exiting Now"), std::string::npos) << log;
}

TEST_F(ExecuteTest, RunOnceValueAddedByTheProgramMeansARestart) {
  const wchar_t name[] = L"LarkspanExecuteTest";
  CSetupPreRequisite& r = load(std::string("<execute file=\"lkchild.exe\" ") +
                               "cmdline=\"/regwrite:HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce|" +
                               "LarkspanExecuteTest|cmd /c exit\"/>");
  EXPECT_TRUE(r.ExecutePrerequisite(data_, false));
  // The value goes to the machine's own RunOnce key, outside the sandbox. It is looked up and then
  // deleted before the first fatal assertion, so a failure cannot leave it behind. As
  // reboot_required is asked only after the deletion, its answer has to come from what
  // ExecutePrerequisite saw during the run.
  bool added = prq_test::hklm_value_exists(prq_test::kRunOnceKey, name);
  prq_test::delete_hklm_value(prq_test::kRunOnceKey, name);
  ASSERT_TRUE(added);
  EXPECT_TRUE(r.reboot_required());
  EXPECT_NE(box_.log().find("Reboot required - RunOnce key added"), std::string::npos) << box_.log();
}

TEST_F(ExecuteTest, NothingToRunIsNoFailure) {
  // A program that cannot be started exits with 0; its conditions decide later.
  CSetupPreRequisite& missing = load("<execute file=\"absent.exe\" cmdline=\"\"/>");
  EXPECT_EQ(missing.ExecuteGenericPrerequisite(data_, false), 0u);
  EXPECT_NE(box_.log().find("Could not launch prerequisite, last error: "), std::string::npos) << box_.log();
  EXPECT_TRUE(missing.ExecutePrerequisite(data_, false));
  EXPECT_FALSE(missing.reboot_required());

  // A description deleted after scheduling runs nothing and counts as done.
  CSetupPreRequisite& deleted = load("<execute file=\"lkchild.exe\" cmdline=\"/touch:[LKPREREQDIR]\\ran.txt\"/>");
  DeleteFileW(prq_path_.c_str());
  EXPECT_TRUE(deleted.ExecutePrerequisite(data_, false));
  EXPECT_EQ(data_file(L"ran.txt"), "<missing>");
}

class MsiExecuteTest : public ExecuteTest {
 protected:
  // Installed products belong to the whole machine, not to the sandbox. They are removed before
  // the test as well as after it, because a run that was broken off may have left one, and the
  // package would then not be installed afresh.
  void SetUp() override {
    ExecuteTest::SetUp();
    for (const wchar_t* name : {L"runtime.msi", L"reboot.msi"})
      CopyFileW(prq_test::msi_package(name).c_str(), (data_ + L"\\" + name).c_str(), FALSE);
    prq_test::remove_product(prq_test::kRuntimeProduct);
    prq_test::remove_product(prq_test::kRebootProduct);
  }
  void TearDown() override {
    prq_test::remove_product(prq_test::kRuntimeProduct);
    prq_test::remove_product(prq_test::kRebootProduct);
  }
  // The log path has a blank in it, so it needs quotes, written as &quot; because the command line
  // is itself an XML attribute value. Only cmdline asks for a log; cmdlinesilent does not, so a
  // log file also shows which of the two was used.
  std::string msi_prq(const char* package, const char* behavior = "") {
    return std::string("<execute file=\"") + package + "\" cmdline=\"/qn /l*v &quot;[LKPREREQDIR]\\msi log.txt&quot; "
           "ALLUSERS=1\" cmdlinesilent=\"/qn ALLUSERS=1\"/><behavior MsiProgress=\"1\" " + behavior + "/>";
  }
};

TEST_F(MsiExecuteTest, PackageInstallsInProcessAndMovesTheBar) {
  progress_windows windows;
  CSetupPreRequisite& r = load(msi_prq("runtime.msi"), windows.bar(), windows.status());
  // The direct call below needs the folder for the [LKPREREQDIR] in its log path.
  r.set_data_folder(data_);
  EXPECT_EQ(r.ExecuteMsiWithProgress(data_, false), 0u);
  EXPECT_TRUE(prq_test::hklm_value_exists(L"Software\\Larkspan\\TestRuntime", L"Installed"));
  EXPECT_GT(windows.range(), 0) << "the installer reset the bar";
  EXPECT_GT(windows.position(), 0) << "the installer's progress moved the bar";
  // The status window was created with an empty text, so whatever it holds now was put there
  // during the installation.
  EXPECT_FALSE(windows.status_text().empty()) << "an action's description is shown";
  EXPECT_NE(data_file(L"msi log.txt"), "<missing>") << "the /l*v log went to the unquoted file";
  std::string log = box_.log();
  EXPECT_NE(log.find("Launching MSI prerequisite runtime.msi, command line /qn /l*v"), std::string::npos) << log;

  // Installed a second time through ExecutePrerequisite: no restart is read
  // from the machine for a package run in-process.
  EXPECT_TRUE(r.ExecutePrerequisite(data_, true));
  EXPECT_FALSE(r.reboot_required());
}

TEST_F(MsiExecuteTest, PackageAskingForARestart) {
  // No bar or status window is passed, so the installation must also work with null handles. The
  // description has no returncodetoreboot either: the restart follows from the package's own
  // result, not from a list as for a program.
  CSetupPreRequisite& r = load(msi_prq("reboot.msi"));
  EXPECT_TRUE(r.ExecutePrerequisite(data_, true));
  EXPECT_TRUE(r.reboot_required());
  std::string log = box_.log();
  EXPECT_NE(log.find("Return Code from EXE: 3010"), std::string::npos) << log;
  EXPECT_NE(log.find("MSI Returned ERROR_SUCCESS_REBOOT_INITIATED"), std::string::npos) << log;
}

// The text is cut at the first dot and one more character is dropped, whatever it is. In "One.
// Two. Three" the dot is at index 3, so the text from index 5 is shown: "Two. Three". In "A.B" the
// character dropped is the B, which leaves nothing. Without a dot the whole message is shown.
TEST(MsiProgressHandler, ActionStartShowsTheTextAfterTheFirstDotAndItsBlank) {
  progress_windows w;
  volatile bool cancel = false;
  prq::CAutoMsiProgress progress(w.bar(), w.status(), &cancel, false, true);
  const struct {
    const wchar_t* message;
    const char* shown;
  } cases[] = {
      {L"Action 12:00:00: InstallFiles. Copying new files", "Copying new files"},
      {L"No dot at all", "No dot at all"},
      {L"Ends with a dot.", ""},
      {L"A.B", ""},
      {L"One. Two. Three", "Two. Three"},
      {nullptr, ""},
  };
  // One handler and one status window serve all rows, so the rows expecting an empty text also
  // prove that the text of the row before was cleared.
  for (const auto& c : cases) {
    progress.on_message(INSTALLMESSAGE_ACTIONSTART, c.message);
    EXPECT_EQ(w.status_text(), c.shown) << (c.message ? u8(c.message) : "(null)");
  }
}

TEST(MsiProgressHandler, CancelAnswersEveryRelayedMessage) {
  volatile bool cancel = false;
  prq::CAutoMsiProgress progress(nullptr, nullptr, &cancel, false, true);
  EXPECT_EQ(progress.on_message(INSTALLMESSAGE_PROGRESS, L"1: 0 2: 100 3: 0 4: 0 "), 0);
  // The handler was given the flag's address, so a change made after its construction is seen at
  // the next message. From then on the answer is IDCANCEL, which tells Windows Installer to stop;
  // the 0 before it lets the installation go on.
  cancel = true;
  for (UINT type : {UINT(INSTALLMESSAGE_PROGRESS), UINT(INSTALLMESSAGE_ACTIONSTART), UINT(INSTALLMESSAGE_ACTIONDATA)})
    EXPECT_EQ(progress.on_message(type, L"1: 2 2: 10 "), IDCANCEL) << std::hex << type;
  // A silent run shows the installer's own questions to nobody.
  EXPECT_EQ(progress.on_message(INSTALLMESSAGE_USER | MB_YESNO, L"Continue?"), 0);
}

}  // namespace

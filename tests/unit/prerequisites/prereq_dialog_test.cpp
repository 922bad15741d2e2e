// The prerequisite dialog made from the launcher's own templates (setup.exe
// loaded for its resources) and driven from a second thread, as a user's
// clicks arrive: Install with execution switched off, Cancel before Install,
// and the product language's character set on the dialog's font.
#include "prerequisites/prereq_dialog.h"

#include <windows.h>

#include <atomic>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "resources/prereq_ids.h"
#include "tests/unit/prerequisites/prereq_phase_fixture.h"
#include "tests/unit/ui/launcher_module.h"

namespace {

class execution_off_host : public fake_host {
 public:
  void get_host_string(stringx& result, int id) override { result = id == 7 ? L"A=1 EXECUTEMODE=None" : L""; }
};

class PrereqDialogTest : public PrereqPhaseTest {
 protected:
  void SetUp() override {
    PrereqPhaseTest::SetUp();
    ASSERT_NE(launcher_module(), nullptr) << "setup.exe is built beside the tests";
    media_child(L"Tool");
    add(0, L"Tool.prq", child_prq(L"Tool", L"tool.txt"));
  }

  // Runs the dialog for `host`; `act` runs on another thread with the
  // dialog's window once it shows. Returns the dialog's result.
  int run_dialog(fake_host& host, const std::function<void(HWND)>& act) {
    host.settings = host_.settings;
    host.setup_ini = host_.setup_ini;
    host.settings.silent = false;
    host.settings.instance_handle = launcher_module();
    std::atomic<bool> done{false};
    std::thread driver([&] {
      HWND dialog = nullptr;
      for (int i = 0; i < 500 && !dialog && !done; ++i) {
        dialog = FindWindowW(L"#32770", L"Test Product - Larkspan Wizard");
        if (!dialog) Sleep(20);
      }
      if (dialog) act(dialog);
    });
    CSetupPrereqMgr manager(host);
    bool needs_admin = false, has_visible = false;
    manager.check(L"", needs_admin, has_visible);
    LkPreReqDlg dialog(manager);
    int result = dialog.run(nullptr, L"", !has_visible, nullptr);
    done = true;
    driver.join();
    return result;
  }
};

TEST_F(PrereqDialogTest, InstallWithExecutionOffEndsWith6AndInstallsNothing) {
  execution_off_host host;
  EXPECT_EQ(run_dialog(host, [](HWND d) { PostMessageW(d, WM_COMMAND, IDC_PREREQ_INSTALL, 0); }), 6);
  EXPECT_FALSE(sandbox_file_exists(L"tool.txt"));
}

TEST_F(PrereqDialogTest, CancelBeforeInstallEndsWith9) {
  fake_host host;
  std::string rows;
  EXPECT_EQ(run_dialog(host,
                       [&](HWND d) {
                         HWND list = GetDlgItem(d, IDC_PREREQ_LIST);
                         rows = std::to_string(SendMessageW(list, 0x1004 /* LVM_GETITEMCOUNT */, 0, 0));
                         PostMessageW(d, WM_COMMAND, IDC_PREREQ_CANCEL, 0);
                       }),
            9);
  EXPECT_EQ(rows, "1");
  EXPECT_FALSE(sandbox_file_exists(L"tool.txt"));
}

TEST_F(PrereqDialogTest, FontTakesTheProductLanguagesCharacterSet) {
  struct {
    LANGID language;
    BYTE charset;
  } cases[] = {{0x0419, RUSSIAN_CHARSET}, {0x0408, GREEK_CHARSET}, {0x0409, ANSI_CHARSET}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    fake_host host;
    host_.settings.ui_language = c.language;
    LOGFONTW lf = {};
    run_dialog(host, [&](HWND d) {
      HFONT font = HFONT(SendDlgItemMessageW(d, IDC_PREREQ_LIST, WM_GETFONT, 0, 0));
      GetObjectW(font, sizeof lf, &lf);
      PostMessageW(d, WM_COMMAND, IDC_PREREQ_CANCEL, 0);
    });
    EXPECT_EQ(lf.lfCharSet, c.charset);
  }
}

}  // namespace

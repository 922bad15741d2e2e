// The launcher's message box: nothing is shown in silent or automatic runs
// (unless asked), right-to-left languages read and align from the right,
// and every caption is the setup title.
#include "ui/message_box.h"

#include <gtest/gtest.h>

#include "tests/unit/foundation/test_text.h"
#include "tests/unit/ui/launcher_module.h"

namespace {

TEST(LauncherMessageBox, SilentRunsAnswerWithoutShowing) {
  CSetupSettings s;
  for (int quiet = 0; quiet < 2; ++quiet) {
    s.silent = quiet == 0;
    s.automatic = quiet == 1;
    EXPECT_EQ(message_box(s, nullptr, L"never shown", MB_YESNO, IDYES, 0), IDYES);
  }
}

TEST(LauncherMessageBox, RightToLeftLanguagesReadFromTheRight) {
  CSetupSettings s;
  s.ui_language = 0x0401;
  EXPECT_EQ(message_box_type(s, MB_YESNO | MB_ICONQUESTION), UINT(MB_YESNO | MB_ICONQUESTION));
  s.rtl_languages.insert(0x040d);
  EXPECT_EQ(message_box_type(s, MB_OK), UINT(MB_OK)) << "only the current language counts";
  s.rtl_languages.insert(0x0401);
  EXPECT_EQ(message_box_type(s, MB_YESNO | MB_ICONQUESTION), UINT(MB_YESNO | MB_ICONQUESTION | MB_RTLREADING | MB_RIGHT));
}

TEST(LauncherMessageBox, TheSetupTitleNamesTheWizard) {
  CSetupSettings s;
  s.instance_handle = launcher_module();
  const struct {
    const wchar_t* product;
    const char* title;
  } cases[] = {
      {L"", "Larkspan Wizard"},
      {L"Sample", "Sample - Larkspan Wizard"},
  };
  for (const auto& c : cases) {
    s.product_name = c.product;
    EXPECT_EQ(u8(setup_title(s)), c.title);
  }
}

}  // namespace

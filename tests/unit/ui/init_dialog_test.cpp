// The initialization dialog object: its position only moves forward,
// whatever order the stages report in (also before its window exists, and
// the window then starts there); Cancel raises the cancel request only while
// it is enabled, and closing is swallowed while it is disabled.
#include "ui/init_dialog.h"

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include "resources/ui_ids.h"
#include "tests/unit/ui/launcher_module.h"
#include "ui/cancel_request.h"
#include "ui/message_pump.h"

namespace {

int bar_of(HWND dialog) { return int(SendDlgItemMessageW(dialog, IDC_PROGRESS_BAR, PBM_GETPOS, 0, 0)); }

TEST(InitDialog, ThePositionNeverMovesBackwards) {
  CSetupSettings settings;
  settings.instance_handle = launcher_module();
  ui::init_dialog dialog(settings);
  EXPECT_EQ(dialog.progress_position(), 0);
  dialog.set_progress(5);
  ASSERT_EQ(dialog.show(), 0);
  EXPECT_EQ(bar_of(dialog.window()), 5) << "the window starts where the run is";
  const struct {
    int sent, expected;
    bool moved;
  } steps[] = {
      {10, 10, true}, {10, 10, false}, {7, 10, false},    {0, 10, false},
      {-3, 10, false}, {50, 50, true}, {45, 50, false}, {100, 100, true}, {95, 100, false},
  };
  for (const auto& s : steps) {
    EXPECT_EQ(dialog.set_progress(s.sent), s.moved) << "after " << s.sent;
    EXPECT_EQ(dialog.progress_position(), s.expected) << "after " << s.sent;
    EXPECT_EQ(bar_of(dialog.window()), s.expected) << "after " << s.sent;
  }
  dialog.reset_progress();
  EXPECT_TRUE(dialog.set_progress(20));
}

TEST(InitDialog, CancelWorksOnlyWhileEnabledAndSoDoesClosing) {
  CSetupSettings settings;
  settings.instance_handle = launcher_module();
  ui::init_dialog dialog(settings);
  ASSERT_EQ(dialog.show(), 0);
  HWND window = dialog.window();
  ui::set_cancel_requested(false);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, IDCANCEL)));
  SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  SendMessageW(window, WM_COMMAND, IDCANCEL, 0);
  ui::dispatch_waiting_messages();
  EXPECT_TRUE(IsWindow(window));
  EXPECT_FALSE(ui::cancel_requested());
  dialog.enable_buttons(true);
  SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  ui::dispatch_waiting_messages();  // the dialog manager posts the close as Cancel
  EXPECT_TRUE(ui::cancel_requested()) << "closing is cancelling once Cancel works";
  ui::set_cancel_requested(false);
  dialog.destroy_window();
  EXPECT_FALSE(dialog.has_window());
  EXPECT_FALSE(IsWindow(window));
}

TEST(InitDialog, SilentRunsMakeNoWindow) {
  CSetupSettings settings;
  settings.instance_handle = launcher_module();
  settings.silent = true;
  ui::init_dialog dialog(settings);
  EXPECT_EQ(dialog.show(), 0);
  EXPECT_FALSE(dialog.has_window());
  EXPECT_TRUE(dialog.set_progress(30));
  EXPECT_EQ(dialog.progress_position(), 30);
}

}  // namespace

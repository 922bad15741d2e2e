// Dialog creation under Wine from the built setup.exe's own templates: the
// language file's font reaches every Tahoma-8 template (and its controls
// are all still there, so the items behind the rewritten font record were
// found), right-to-left languages get mirrored windows, silent runs get
// nothing, and a missing template gives its system error.
#include "ui/dialog.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "resources/ui_ids.h"
#include "tests/unit/ui/launcher_module.h"
#include "tests/unit/foundation/scratch_folder.h"
#include "tests/unit/foundation/test_text.h"

namespace {

// TRUE for WM_INITDIALOG lets the system set the default focus; FALSE for the rest leaves the
// message to the dialog manager.
INT_PTR CALLBACK quiet_procedure(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }
// Ends the modal dialog while it is being initialised, with the creation parameter as its result.
// A test therefore waits for no user, and getting back the 7 it passed proves that both the
// parameter and the result came through.
INT_PTR CALLBACK ending_procedure(HWND window, UINT message, WPARAM, LPARAM parameter) {
  if (message != WM_INITDIALOG) return FALSE;
  EndDialog(window, parameter);
  return TRUE;
}

// One window, destroyed at the end of the scope.
struct window_holder {
  explicit window_holder(HWND w) : window(w) {}
  ~window_holder() {
    if (window) DestroyWindow(window);
  }
  // A copy would destroy the same window twice.
  window_holder(const window_holder&) = delete;
  window_holder& operator=(const window_holder&) = delete;
  HWND window;
};

// A window that reports no font leaves the structure zeroed, so the face name is empty and the
// comparison fails cleanly.
LOGFONTW font_of(HWND window) {
  LOGFONTW lf = {};
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
  if (font) GetObjectW(font, sizeof(lf), &lf);
  return lf;
}

// Turns points into the pixel height that a negative lfHeight holds: at 96 DPI, 9 points give 9 *
// 96 / 72 = 12, and 8 points give 10.67, rounded to 11.
int pixels_for_points(int points) {
  HDC screen = GetDC(nullptr);
  int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return MulDiv(points, dpi, 72);
}

struct template_case {
  unsigned id;
  bool child;          // a page: made inside a frame
  unsigned last_item;  // a control near the end of the template
};

const template_case kTemplates[] = {
    {IDD_LANGUAGE_PAGE, true, IDC_PAGE_BRANDING},         {IDD_INSTANCE_PAGE, true, IDC_PAGE_BRANDING},
    {IDD_INSTANCE_PAGE_NEW, true, IDC_PAGE_BRANDING},     {IDD_PROGRESS_PAGE, true, IDC_PAGE_BRANDING},
    {IDD_FRAME, false, IDC_PAGE_BACK},                    {IDD_SKIN_LANGUAGE_PAGE, true, IDC_PAGE_BRANDING},
    {IDD_SKIN_INSTANCE_PAGE, true, IDC_PAGE_BRANDING},    {IDD_SKIN_INSTANCE_PAGE_NEW, true, IDC_PAGE_BRANDING},
    {IDD_SKIN_PROGRESS_PAGE, true, IDC_PAGE_BRANDING},    {IDD_SKIN_FRAME, false, IDC_PAGE_BACK},
    {IDD_INIT_DIALOG, false, IDCANCEL},                   {IDD_LANGUAGE_DIALOG, false, IDCANCEL},
    {IDD_ERROR_DIALOG, false, IDC_ERROR_DETAILS},
};

class dialogs : public ::testing::Test {
 protected:
  // Runs before SetUp, so the module handle may still be null here; the fatal check in SetUp then
  // keeps the test body from running. The language set here has to match the name of the string
  // file written below, 0x0409.ini.
  dialogs() : folder_(L"dialogs") {
    settings_.instance_handle = launcher_module();
    settings_.ini_path = folder_ / L"setup.ini";
    settings_.ui_language = 0x0409;
    scratch_folder::write_file(settings_.ini_path, "[Startup]\r\nProduct=Dialogs\r\n");
  }
  void SetUp() override { ASSERT_NE(launcher_module(), nullptr) << "build the setup target"; }
  // A failed assertion leaves this helper but not the test that called it.
  void string_file(const char* text) { ASSERT_TRUE(scratch_folder::write_file(folder_ / L"0x0409.ini", text)); }
  // Pages get the frame as parent, the other templates none, so the frame must exist before a page
  // is made.
  HWND make(const template_case& c, HWND frame, unsigned flags = 0) {
    return ui::create_dialog(settings_, c.id, c.child ? frame : nullptr, quiet_procedure, 0, flags);
  }
  scratch_folder folder_;
  CSetupSettings settings_;
};

TEST_F(dialogs, EveryTemplateTakesTheLanguageFontAndKeepsItsControls) {
  string_file("[Properties]\r\nFontName=Arial\r\nFontSize=9\r\n");
  // Declared outside the loop so that it outlives the pages made inside it.
  window_holder frame(ui::create_dialog(settings_, IDD_FRAME, nullptr, quiet_procedure, 0));
  ASSERT_NE(frame.window, nullptr) << GetLastError();
  for (const auto& c : kTemplates) {
    window_holder dialog(make(c, frame.window));
    ASSERT_NE(dialog.window, nullptr) << c.id << " error " << GetLastError();
    LOGFONTW lf = font_of(dialog.window);
    EXPECT_EQ(u8(lf.lfFaceName), "Arial") << c.id;
    // lfHeight is negative when it counts character height without internal leading, hence the
    // sign.
    EXPECT_EQ(-lf.lfHeight, pixels_for_points(9)) << c.id;
    EXPECT_NE(GetDlgItem(dialog.window, int(c.last_item)), nullptr) << c.id;
  }
}

TEST_F(dialogs, WithoutAStringFileOrWhenAskedTheTemplateFontStays) {
  window_holder frame(ui::create_dialog(settings_, IDD_FRAME, nullptr, quiet_procedure, 0));
  string_file("[Properties]\r\nFontName=Courier New\r\nFontSize=12\r\n");
  // The string file exists by now and names another font, so it is the flag alone that keeps
  // Tahoma.
  window_holder kept(make(kTemplates[0], frame.window, ui::keep_template_font));
  EXPECT_EQ(u8(font_of(kept.window).lfFaceName), "Tahoma");
  EXPECT_EQ(-font_of(kept.window).lfHeight, pixels_for_points(8));
  // With the file gone the flag is no longer needed: the same template, made without it, shows its
  // own font.
  DeleteFileW((folder_ / L"0x0409.ini").c_str());
  window_holder plain(make(kTemplates[0], frame.window));
  EXPECT_EQ(u8(font_of(plain.window).lfFaceName), "Tahoma");
}

// Mirroring follows the set in the settings, not the language number: the first pass uses 0x0401
// outside the set and expects a plain window, the second adds it and expects the layout bit.
TEST_F(dialogs, RightToLeftLanguagesGetMirroredWindows) {
  settings_.ui_language = 0x0401;
  for (bool rtl : {false, true}) {
    if (rtl) settings_.rtl_languages.insert(0x0401);
    window_holder dialog(ui::create_dialog(settings_, IDD_ERROR_DIALOG, nullptr, quiet_procedure, 0));
    ASSERT_NE(dialog.window, nullptr);
    EXPECT_EQ((GetWindowLongW(dialog.window, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0, rtl);
  }
}

TEST_F(dialogs, SilentRunsShowNothingUnlessAskedTo) {
  // The first pass is silent, the second automatic. Both fields are assigned each time, so one
  // mode never hides a failure of the other.
  for (int quiet = 0; quiet < 2; ++quiet) {
    settings_.silent = quiet == 0;
    settings_.automatic = quiet == 1;
    EXPECT_EQ(ui::create_dialog(settings_, IDD_INIT_DIALOG, nullptr, quiet_procedure, 0), nullptr);
    // 42 is the answer handed in for a dialog that isn't shown, 7 the parameter that the procedure
    // returns when it is. The two differ so that the result tells which way was taken.
    EXPECT_EQ(ui::run_dialog(settings_, IDD_LANGUAGE_DIALOG, nullptr, ending_procedure, 7, 42), 42);
    window_holder forced(ui::create_dialog(settings_, IDD_INIT_DIALOG, nullptr, quiet_procedure, 0, ui::show_when_silent));
    EXPECT_NE(forced.window, nullptr);
    EXPECT_EQ(ui::run_dialog(settings_, IDD_LANGUAGE_DIALOG, nullptr, ending_procedure, 7, 42, ui::show_when_silent), 7);
  }
}

TEST_F(dialogs, AMissingTemplateGivesItsSystemError) {
  EXPECT_EQ(ui::create_dialog(settings_, 4711, nullptr, quiet_procedure, 0), nullptr);
  // Read straight after the failed creation, before another system call can replace the last
  // error. The code 1814 (0x716) becomes 0x80070716.
  EXPECT_EQ(ui::last_window_error(), std::int32_t(0x80070000u | ERROR_RESOURCE_NAME_NOT_FOUND));
  // A dialog that fails gives -1, not the 42 meant for silent runs.
  EXPECT_EQ(ui::run_dialog(settings_, 4711, nullptr, ending_procedure, 7, 42), -1);
  // Even with no error recorded the result is a failure code, so a failed window is never taken
  // for success.
  SetLastError(0);
  EXPECT_EQ(ui::last_window_error(), std::int32_t(0x8000FFFFu));
}

}  // namespace

// Skins applied to real dialogs under Wine: a package built here is loaded,
// a dialog of every kind of control is skinned, and what the user would see
// is read back: the composed background, buttons with their pictures and
// pressed state, labels and group boxes over the background, text colours,
// the language section, and damaged or missing packages changing nothing.
#include "ui/skin_dialog.h"

#include <gtest/gtest.h>

#include "tests/unit/foundation/scratch_folder.h"
#include "tests/unit/ui/skin_fixtures.h"
#include "tests/unit/ui/test_dialog.h"
#include "ui/common_controls.h"
#include "ui/display_image.h"

namespace {

using skin_fixtures::solid_bmp;
using test_dialog::control;

// The tests drive load_skin and apply_skin on live windows and read the outcome from pixels,
// styles, window properties and the dialog's skin state. SetUp writes and loads the package into
// registry_, so a test only has to call make_dialog and then skin, in that order, because skin
// works on the window in dialog_. The reading helpers use the same member, which holds the latest
// dialog only. The colours repeat values from kIni and the bitmaps in SetUp, and both places must
// change together.
const COLORREF kRed = RGB(220, 20, 20), kBlue = RGB(20, 20, 220), kGreen = RGB(20, 200, 40),
               kYellow = RGB(240, 230, 0), kMagenta = RGB(255, 0, 255), kText = RGB(0, 90, 200);

// progress leaves out TEXTCOLOR, IMAGES and the BUTTONS... defaults on purpose, so that tests see
// these arrive from ALL. Each section's rectangle has its own colour, green, yellow or blue, and
// one background pixel therefore tells which section was applied.
const char kIni[] =
    "[ALL]\r\nTEXTCOLOR=0,90,200\r\nRECTS=1\r\nRECT1=20,200,40\r\nRECT1POS=0,0\r\nRECT1AREA=400,300\r\n"
    "IMAGES=1\r\nIMAGE1=corner.bmp\r\nIMAGE1POS=4,8\r\nIMAGE1OPT=LOWER_RIGHT,TRANSPARENT\r\nIMAGE1TRNSPRNTCLR=255,0,255\r\n"
    "BUTTONSUP=up.bmp\r\nBUTTONSDOWN=down.bmp\r\nBUTTONSTXTCLR=255,255,255\r\nBUTTONSDISTXTCLR=128,128,128\r\n"
    "[progress]\r\nRECTS=1\r\nRECT1=240,230,0\r\nRECT1AREA=400,300\r\n"
    "BUTTONS=1\r\nBUTTON1=2\r\nBUTTON1POS=8,16\r\n"
    "[progress-0407]\r\nRECTS=1\r\nRECT1=20,20,220\r\nRECT1AREA=400,300\r\n";

class SkinDialog : public ::testing::Test {
 protected:
  // The common controls come first because a dialog cannot be created while the class of one of
  // its controls is unregistered. The picture is stored as CORNER.BMP but named corner.bmp in the
  // ini, so finding it also needs a lookup that ignores case.
  void SetUp() override {
    ASSERT_TRUE(lk::ensure_common_controls()) << "the progress bar's class";
    package_ = folder_ / L"sample.skin";
    // corner.bmp: blue with a magenta (transparent) top-left pixel.
    ASSERT_TRUE(skin_fixtures::write_package(
        package_, skin_fixtures::package_content({{"skin.ini", kIni},
                                                  {"up.bmp", solid_bmp(90, 24, kRed)},
                                                  {"down.bmp", solid_bmp(90, 24, kBlue)},
                                                  {"CORNER.BMP", solid_bmp(30, 20, kBlue, 0, 0, kMagenta)}})));
    ASSERT_TRUE(ui::load_skin(registry_, package_, folder_.path(), false));
  }
  // Destroys only the latest dialog, so a test that makes several must destroy the earlier ones
  // itself. This runs before the fixture's members are destroyed, so the window is gone before
  // registry_.
  void TearDown() override {
    if (dialog_) DestroyWindow(dialog_);
  }

  // Positions and sizes are in dialog units. Button 1 is 20 units wide, less than its 90-pixel
  // picture, and button 2 is 90 units wide, which is more: with a horizontal base unit of 6 they
  // are 30 and 135 pixels. The control with the @@ text stands for an image descriptor that
  // skinning must not touch.
  HWND make_dialog() {
    dialog_ = test_dialog::create(
        200, 150,
        {control{L"Button", L"&Next >", 1, BS_DEFPUSHBUTTON | WS_TABSTOP, 10, 120, 20, 14},
         control{L"Button", L"Cancel", 2, BS_PUSHBUTTON | WS_TABSTOP, 100, 120, 90, 14},
         control{L"Static", L"Hello", 100, SS_LEFT, 10, 10, 80, 8},
         control{L"Static", L"@@10554;200", 1200, SS_LEFT, 100, 10, 40, 20},
         control{L"Button", L"Options", 101, BS_GROUPBOX, 10, 30, 120, 40},
         control{L"Button", L"Check", 102, BS_AUTOCHECKBOX, 20, 45, 60, 10},
         control{L"Static", L"", 103, SS_ICON, 150, 40, 20, 20},
         control{L"msctls_progress32", L"", 301, 0, 10, 80, 180, 10}});
    if (dialog_) SendDlgItemMessageW(dialog_, 103, STM_SETICON, WPARAM(LoadIconW(nullptr, IDI_APPLICATION)), 0);
    return dialog_;
  }

  // Language 0 asks for the plain section name; a value such as 0x0407 asks for the form with the
  // suffix -0407 first.
  bool skin(const char* name, std::uint16_t language = 0) {
    ui::skin_request r;
    r.dialog = dialog_;
    r.name = name;
    r.language = language;
    return ui::apply_skin(registry_, r);
  }

  // Reads the composed background from memory, so nothing needs to be painted yet. The dialog must
  // have been skinned, as skin_state gives null otherwise.
  COLORREF background_at(int x, int y) { return GetPixel(ui::skin_state(dialog_)->offscreen.get(), x, y); }
  RECT place(int id) { return test_dialog::rect_in(dialog_, GetDlgItem(dialog_, id)); }
  // Reads what the control has really drawn, so the caller must let painting finish first, with
  // pump or UpdateWindow.
  COLORREF on_screen(int id, int x, int y) {
    lk::scoped_window_dc dc(GetDlgItem(dialog_, id));
    return GetPixel(dc.get(), x, y);
  }

  scratch_folder folder_{L"skin-dialog"};
  stringx package_;
  ui::skin_registry registry_;
  HWND dialog_ = nullptr;
};

// Entry names compare without regard to case, and of two entries of one
// name the later is the picture.
TEST_F(SkinDialog, TheLastEntryOfANameIsThePicture) {
  const stringx path = folder_ / L"twice.skin";
  ASSERT_TRUE(skin_fixtures::write_package(
      path, skin_fixtures::package_content({{"skin.ini", "[ALL]\r\nIMAGES=1\r\nIMAGE1=Pic.bmp\r\n"},
                                            {"pic.bmp", solid_bmp(30, 30, kRed)},
                                            {"PIC.BMP", solid_bmp(30, 30, kGreen)}})));
  ui::skin_registry registry;
  ASSERT_TRUE(ui::load_skin(registry, path, folder_.path(), false));
  ASSERT_TRUE(make_dialog());
  ui::skin_request r;
  r.dialog = dialog_;
  r.name = "ALL";
  ASSERT_TRUE(ui::apply_skin(registry, r));
  EXPECT_EQ(background_at(2, 2), kGreen);
}

// Only the first 99 characters of a dialog's name choose its section.
TEST_F(SkinDialog, LongDialogNamesAreCut) {
  const std::string section(99, 'p');
  const stringx path = folder_ / L"long.skin";
  ASSERT_TRUE(skin_fixtures::write_package(
      path, skin_fixtures::package_content(
                {{"skin.ini", "[ALL]\r\n[" + section + "]\r\nRECTS=1\r\nRECT1=240,230,0\r\nRECT1AREA=400,300\r\n"}})));
  ui::skin_registry registry;
  ASSERT_TRUE(ui::load_skin(registry, path, folder_.path(), false));
  ASSERT_TRUE(make_dialog());
  const std::string name = section + "qqq";
  ui::skin_request r;
  r.dialog = dialog_;
  r.name = name.c_str();
  ASSERT_TRUE(ui::apply_skin(registry, r));
  EXPECT_EQ(ui::skin_state(dialog_)->section->name.length(), 99);
  EXPECT_EQ(background_at(2, 2), kYellow);
}

TEST_F(SkinDialog, LoadingLeavesNoDescriptionFileBehind) {
  EXPECT_TRUE(registry_.loaded);
  EXPECT_TRUE(registry_.picture_entries.empty());
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder_ / L"*.rra").c_str(), &found);
  EXPECT_EQ(search, INVALID_HANDLE_VALUE) << "the temporary skin.ini is deleted";
  if (search != INVALID_HANDLE_VALUE) FindClose(search);
  // With the package gone, a load that reads the file must fail. The call with true still succeeds
  // from the loaded registry, while the call with false reads again and fails.
  ASSERT_TRUE(DeleteFileW(package_.c_str()));
  EXPECT_TRUE(ui::load_skin(registry_, package_, folder_.path(), true)) << "loaded once: nothing is read again";
  EXPECT_FALSE(ui::load_skin(registry_, package_, folder_.path(), false));
}

TEST_F(SkinDialog, BackgroundRectanglesAndPicturesWhereTheSkinPutsThem) {
  ASSERT_TRUE(make_dialog());
  ASSERT_TRUE(skin("ALL"));
  const ui::skin_dialog_state* s = ui::skin_state(dialog_);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->section->name, L"ALL");
  RECT client;
  GetClientRect(dialog_, &client);
  EXPECT_EQ(background_at(2, 2), kGreen) << "rectangle 1";
  // The picture sits at the lower-right corner, 4 × 8 dialog units (one
  // base unit each way) from the edges; its magenta pixel stays green.
  const int right = client.right - s->horizontal_unit, bottom = client.bottom - s->vertical_unit;
  EXPECT_EQ(background_at(right - 1, bottom - 1), kBlue);
  EXPECT_EQ(background_at(right - 30, bottom - 20), kGreen) << "the transparent pixel";
  EXPECT_EQ(background_at(right - 29, bottom - 20), kBlue);
  EXPECT_EQ(background_at(right + 1, bottom + 1), kGreen);
  // The icon is painted into the background and its control hidden.
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog_, 103)));
  ASSERT_EQ(s->icons.size(), 1u);
  EXPECT_EQ(GetPropW(dialog_, L"PROP_PSKIN"), s);
}

TEST_F(SkinDialog, ButtonsGrowToTheirPictureAndDrawUpDownAndText) {
  ASSERT_TRUE(make_dialog());
  // Taken before skinning, as the reference for the width that must not change.
  const RECT before = place(2);
  ASSERT_TRUE(skin("progress"));
  test_dialog::pump();
  HWND next = GetDlgItem(dialog_, 1);
  // The low four bits of a button's style hold its type, so owner drawing replaces the default
  // push button type.
  EXPECT_EQ(GetWindowLongPtrW(next, GWL_STYLE) & 0xF, BS_OWNERDRAW);
  EXPECT_EQ(place(1).right - place(1).left, 90) << "narrower than its picture: grows";
  const ui::skin_dialog_state* s = ui::skin_state(dialog_);
  const RECT cancel = place(2);
  EXPECT_EQ(cancel.right - cancel.left, before.right - before.left) << "wider: keeps its width";
  // The position is in dialog units: 8 across is two horizontal base units and 16 down is two
  // vertical ones.
  EXPECT_EQ(cancel.left, MulDiv(8, s->horizontal_unit, 4)) << "BUTTON1POS";
  EXPECT_EQ(cancel.top, MulDiv(16, s->vertical_unit, 8));

  // The point lies near the lower right corner of the 90 × 24 picture, away from the middle where
  // the caption is drawn.
  EXPECT_EQ(on_screen(1, 85, 20), kRed) << "the up picture";
  SendMessageW(next, BM_SETSTATE, TRUE, 0);
  // Paints at once; without it the pixel could still show the state before the message.
  UpdateWindow(next);
  EXPECT_EQ(on_screen(1, 85, 20), kBlue) << "pressed: the down picture";
  SendMessageW(next, BM_SETSTATE, FALSE, 0);
  UpdateWindow(next);
  EXPECT_EQ(on_screen(1, 85, 20), kRed);
  // White text on the button: some pixel of its middle row is white.
  bool white = false;
  // Searches an area because the place of the letters depends on the font, and stops at the first
  // pure white pixel.
  for (int x = 0; x < 90 && !white; ++x)
    for (int y = 5; y < 20 && !white; ++y) white = on_screen(1, x, y) == RGB(255, 255, 255);
  EXPECT_TRUE(white) << "the button text in BUTTONSTXTCLR";
}

TEST_F(SkinDialog, LabelsGroupBoxesAndTextColours) {
  ASSERT_TRUE(make_dialog());
  ASSERT_TRUE(skin("progress"));
  HWND label = GetDlgItem(dialog_, 100);
  EXPECT_NE(GetPropW(label, L"PROP_STAT_OLDPROC"), nullptr) << "a label over the background";
  EXPECT_EQ(GetPropW(GetDlgItem(dialog_, 1200), L"PROP_STAT_OLDPROC"), nullptr) << "an image descriptor is left alone";
  wchar_t text[32] = {0};
  GetWindowTextW(GetDlgItem(dialog_, 101), text, 32);
  EXPECT_STREQ(text, L"") << "the group box gives its caption to a label";
  HWND caption = GetDlgItem(dialog_, 0xFFFF);
  ASSERT_NE(caption, nullptr);
  GetWindowTextW(caption, text, 32);
  EXPECT_STREQ(text, L"Options");
  EXPECT_EQ(place(0xFFFF).left, place(101).left + 10);
  const ui::skin_dialog_state* s = ui::skin_state(dialog_);
  EXPECT_TRUE(s->controls.at(GetDlgItem(dialog_, 102)).brush.valid()) << "the check box's background brush";
  EXPECT_TRUE(s->controls.at(caption).brush.valid());

  HDC dc = CreateCompatibleDC(nullptr);
  SendMessageW(dialog_, WM_CTLCOLORSTATIC, WPARAM(dc), LPARAM(label));
  EXPECT_EQ(GetTextColor(dc), kText) << "TEXTCOLOR of ALL reaches the page";
  EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
  DeleteDC(dc);
  test_dialog::pump();
  // The label keeps the page's yellow behind its text after a new text.
  SetWindowTextW(label, L"A new text");
  test_dialog::pump();
  EXPECT_EQ(on_screen(100, 78, 1), kYellow);
}

TEST_F(SkinDialog, GermanPicksItsOwnSectionAndEnglishThePlainOne) {
  ASSERT_TRUE(make_dialog());
  ASSERT_TRUE(skin("progress", 0x0407));
  EXPECT_EQ(ui::skin_state(dialog_)->section->name, L"progress-0407");
  EXPECT_EQ(background_at(2, 2), kBlue);
  DestroyWindow(dialog_);
  ASSERT_TRUE(make_dialog());
  ASSERT_TRUE(skin("progress", 0));
  EXPECT_EQ(ui::skin_state(dialog_)->section->name, L"progress");
  EXPECT_EQ(background_at(2, 2), kYellow);
  DestroyWindow(dialog_);
  ASSERT_TRUE(make_dialog());
  ASSERT_TRUE(skin("sbs", 0x040c));
  EXPECT_EQ(ui::skin_state(dialog_)->section->name, L"ALL") << "no sbs section: the defaults";
}

TEST_F(SkinDialog, TwoDialogsOfOneSectionKeepTheirOwnBackground) {
  ASSERT_TRUE(make_dialog());
  ASSERT_TRUE(skin("progress"));
  // The handle is kept because the next make_dialog replaces dialog_, and the first dialog must be
  // destroyed while the second is alive.
  HWND first = dialog_;
  ASSERT_TRUE(make_dialog());
  ASSERT_TRUE(skin("progress"));
  DestroyWindow(first);
  EXPECT_EQ(background_at(2, 2), kYellow) << "destroying the first leaves the second's picture";
  EXPECT_EQ(GetPropW(first, L"PROP_PSKIN"), nullptr);
}

TEST_F(SkinDialog, DamagedOrMissingPackagesChangeNothing) {
  // Serves only to be cut short: without its last ten bytes, the size given for up.bmp reaches
  // past the end. The skin.ini before it is complete, yet the whole package must be refused.
  const std::string good = skin_fixtures::package_content({{"skin.ini", kIni}, {"up.bmp", solid_bmp(4, 4, kRed)}});
  struct package_case {
    const char* what;
    std::string content;
    bool write;
  } cases[] = {
      {"missing", "", false},
      {"empty", "", true},
      {"cut inside an entry", good.substr(0, good.size() - 10), true},
      {"a size past the end", std::string("skin.ini") + '\0' + "99999" + '\0' + "[ALL]", true},
      {"no skin.ini", skin_fixtures::package_content({{"up.bmp", solid_bmp(4, 4, kRed)}}), true},
  };
  for (const package_case& c : cases) {
    // A new registry for each case, since registry_ already holds a loaded skin. This is also why
    // apply_skin is called directly and not through skin().
    ui::skin_registry registry;
    const stringx path = folder_ / L"damaged.skin";
    // The cases share one path, so the file of the case before must not be left for a case that
    // writes none.
    DeleteFileW(path.c_str());
    if (c.write) {
      ASSERT_TRUE(skin_fixtures::write_package(path, c.content));
    }
    EXPECT_FALSE(ui::load_skin(registry, path, folder_.path(), false)) << c.what;
    ASSERT_TRUE(make_dialog());
    ui::skin_request r;
    r.dialog = dialog_;
    r.name = "progress";
    EXPECT_FALSE(ui::apply_skin(registry, r)) << c.what;
    // The button type is unchanged, so the refused skin did not leave the dialog half converted.
    EXPECT_EQ(GetWindowLongPtrW(GetDlgItem(dialog_, 1), GWL_STYLE) & 0xF, BS_DEFPUSHBUTTON) << c.what;
    EXPECT_EQ(ui::skin_state(dialog_), nullptr) << c.what;
    DestroyWindow(dialog_);
    // Cleared so that TearDown does not destroy the same handle again.
    dialog_ = nullptr;
  }
}

}  // namespace

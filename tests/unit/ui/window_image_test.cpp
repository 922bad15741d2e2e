// Page images under Wine: the window that takes control 1200's place, as a
// banner in the header band and as a side picture with its frame, and the
// descriptors that leave the page as it was.
#include "ui/window_image.h"

#include <gtest/gtest.h>

#include "tests/unit/foundation/scratch_folder.h"
#include "tests/unit/ui/skin_fixtures.h"
#include "tests/unit/ui/test_dialog.h"
#include "ui/dpi.h"

namespace {

using test_dialog::control;

// Builds small dialogs whose control 1200 carries an image descriptor as its text, attaches the
// page image and compares the new window with the control by position, visibility and painted
// pixels. A test writes its bitmap first, then calls page(), which keeps the dialog in dialog_,
// and then attach_page_image(), whose result image_ owns until TearDown.
class WindowImage : public ::testing::Test {
 protected:
  void TearDown() override {
    // The image window is a child of the dialog, and DestroyWindow on a dialog destroys its
    // children too. The object therefore goes first, while its window still exists.
    image_.reset();
    if (dialog_) DestroyWindow(dialog_);
  }
  // A page with the image control (and the header band when asked).
  HWND page(const stringx& descriptor, bool header) {
    // The descriptor is only borrowed through c_str(), which is enough because the dialog is
    // created before page() returns.
    std::vector<control> c = {control{L"Static", descriptor.c_str(), 1200, SS_LEFT, 100, 0, 100, 30},
                              control{L"Static", L"Title", 52, SS_LEFT, 5, 5, 60, 8}};
    if (header) c.push_back(control{L"Static", L"", 208, SS_LEFT, 0, 0, 200, 30});
    dialog_ = test_dialog::create(200, 120, c);
    return dialog_;
  }
  RECT place(HWND w) { return test_dialog::rect_in(dialog_, w); }

  scratch_folder folder_{L"window-image"};
  HWND dialog_ = nullptr;
  std::unique_ptr<CSetupWindowImage> image_;
};

TEST_F(WindowImage, BannerLowerThanTheBandIsEnlargedAndRightAligned) {
  ASSERT_EQ(ui::dpi_percent(), 100) << "the unit tests run at 96 DPI";
  const stringx banner = folder_ / L"banner.bmp";
  ASSERT_TRUE(scratch_folder::write_file(banner, skin_fixtures::solid_bmp(20, 10, RGB(0, 0, 200))));
  ASSERT_TRUE(page(banner, true));
  HWND control = GetDlgItem(dialog_, 1200);
  // Measured before attaching, so that the image is compared with the layout the page had at
  // first.
  const RECT c = place(control);
  image_ = ui::attach_page_image(dialog_);
  ASSERT_TRUE(image_);
  const RECT w = place(image_->hwnd());
  const int height = c.bottom - c.top;
  EXPECT_EQ(w.bottom - w.top, height) << "enlarged to the band's height";
  // The bitmap is 20 by 10, so the width is twice the height: a control 50 pixels high gives a
  // window 100 pixels wide.
  EXPECT_EQ(w.right - w.left, 20 * height / 10) << "keeping its proportions";
  EXPECT_EQ(w.right, c.right) << "right-aligned";
  EXPECT_FALSE(IsWindowVisible(control));
  EXPECT_TRUE(IsWindowVisible(image_->hwnd()));
  wchar_t name[32];
  GetClassNameW(image_->hwnd(), name, 32);
  EXPECT_STREQ(name, L"LKWndImgCls");
  EXPECT_EQ(GetWindow(control, GW_HWNDNEXT), image_->hwnd()) << "right after the control in the z-order";
  // Painting arrives as a message, so the queue has to run before any pixel is read.
  test_dialog::pump();
  lk::scoped_window_dc dc(image_->hwnd());
  // A point near the lower left corner shows that the picture itself was stretched. Drawn at its
  // own size at the right of a window 100 pixels wide, it would cover only columns 80 to 99.
  EXPECT_EQ(GetPixel(dc.get(), 3, height - 2), RGB(0, 0, 200));
}

TEST_F(WindowImage, WideBannerShowsItsRightPart) {
  const stringx banner = folder_ / L"wide.bmp";
  // 600 pixels wide with a red pixel at its right end.
  ASSERT_TRUE(scratch_folder::write_file(banner, skin_fixtures::solid_bmp(600, 60, RGB(0, 0, 200), 599, 30, RGB(255, 0, 0))));
  ASSERT_TRUE(page(banner, true));
  const RECT c = place(GetDlgItem(dialog_, 1200));
  image_ = ui::attach_page_image(dialog_);
  ASSERT_TRUE(image_);
  const RECT w = place(image_->hwnd());
  // The 600-pixel picture does not widen the window, which keeps the control's left and right
  // edges.
  EXPECT_EQ(w.left, c.left);
  EXPECT_EQ(w.right, c.right);
  test_dialog::pump();
  lk::scoped_window_dc dc(image_->hwnd());
  const int h = w.bottom - w.top;
  // With the lower right corners aligned and no scaling, window row h - 30 shows picture row 60 -
  // 30 = 30, and the last window column shows picture column 599, where the red pixel is.
  EXPECT_EQ(GetPixel(dc.get(), w.right - w.left - 1, h - 30), RGB(255, 0, 0)) << "anchored at the lower right";
}

TEST_F(WindowImage, SidePictureWithBorderAndBackground) {
  const stringx side = folder_ / L"side.bmp";
  ASSERT_TRUE(scratch_folder::write_file(side, skin_fixtures::solid_bmp(10, 10, RGB(0, 150, 0))));
  ASSERT_TRUE(page(side + L";0;1;250,250,0", false));
  HWND control = GetDlgItem(dialog_, 1200);
  const RECT c = place(control);
  image_ = ui::attach_page_image(dialog_);
  ASSERT_TRUE(image_);
  const RECT w = place(image_->hwnd());
  // The frame is one pixel wide, so the image window starts one pixel inside the control and ends
  // one pixel above its bottom.
  EXPECT_EQ(w.left, c.left + 1) << "inset by the frame";
  EXPECT_EQ(w.bottom, c.bottom - 1);
  EXPECT_TRUE(IsWindowVisible(control)) << "the control stays as the frame";
  EXPECT_TRUE(GetWindowLongPtrW(control, GWL_EXSTYLE) & WS_EX_STATICEDGE);
  test_dialog::pump();
  lk::scoped_window_dc dc(image_->hwnd());
  const int cx = (w.right - w.left) / 2, cy = (w.bottom - w.top) / 2;
  // The 10 by 10 picture keeps its size: in a window 100 pixels wide it covers columns 45 to 54.
  // The middle is therefore green, while (1, 1) shows the background.
  EXPECT_EQ(GetPixel(dc.get(), cx, cy), RGB(0, 150, 0)) << "centered";
  EXPECT_EQ(GetPixel(dc.get(), 1, 1), RGB(250, 250, 0)) << "the background colour around it";
}

TEST_F(WindowImage, DescriptorsWithoutAPictureLeaveThePage) {
  // Each of these must give a null result, leave control 1200 visible and create no image window.
  for (const wchar_t* descriptor : {L"", L";1;1", L"@@10554;200", L"missing.bmp", L"0,0"}) {
    ASSERT_TRUE(page(descriptor, true)) << descriptor;
    EXPECT_FALSE(ui::attach_page_image(dialog_)) << descriptor;
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog_, 1200))) << descriptor;
    EXPECT_EQ(FindWindowExW(dialog_, nullptr, L"LKWndImgCls", nullptr), nullptr) << descriptor;
    // page() overwrites dialog_, so each round destroys its own dialog. Clearing the handle keeps
    // TearDown from destroying it a second time.
    DestroyWindow(dialog_);
    dialog_ = nullptr;
  }
  // Built directly, because page() adds control 1200 to every dialog.
  dialog_ = test_dialog::create(200, 120, {control{L"Static", L"Title", 52, SS_LEFT, 5, 5, 60, 8}});
  EXPECT_FALSE(ui::attach_page_image(dialog_)) << "no control 1200";
}

}  // namespace

// CSetupWindowImage: the child window that takes the place of a page's image
// control (1200) and paints the picture its text names, sized for the
// screen's DPI: the banner of the small pages, the side picture of the
// skinned ones.
#pragma once
#include <windows.h>

#include <memory>

#include "ui/display_image.h"
#include "ui/window_impl.h"

class CSetupWindowImage : public CLKWindowImpl<CSetupWindowImage> {
 public:
  ~CSetupWindowImage() override = default;
  LRESULT handle_message(UINT message, WPARAM wparam, LPARAM lparam) override;

  // Creates the window over `control` of `dialog` for `descriptor`, with
  // pictures from `module`; `header` picks the banner layout. False when
  // the descriptor names no picture or the picture cannot be loaded (the
  // dialog is then left as it was).
  bool attach(HWND dialog, HWND control, const stringx& descriptor, HMODULE module, bool header);

  const ui::display_image* image() const { return image_.get(); }
  const RECT& place() const { return rect_; }

 private:
  void paint();

  std::unique_ptr<ui::display_image> image_;
  HWND dialog_ = nullptr;
  WORD visible_ = 0;
  bool transparent_ = false;
  std::uint32_t flags_ = ui::image_flag::center;
  RECT rect_ = {0, 0, 0, 0};
  COLORREF background_ = CLR_INVALID;
};

namespace ui {

// Attaches the picture of `dialog`'s control 1200 (when it has one) with the
// launcher's pictures, in the banner layout when the dialog also has the
// header band 208. Null when there is no control or no picture.
std::unique_ptr<CSetupWindowImage> attach_page_image(HWND dialog);

}  // namespace ui

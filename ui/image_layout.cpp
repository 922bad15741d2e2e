// Placement arithmetic of display images. Products are taken in 64 bits so
// that large explicit sizes cannot overflow.
#include "ui/image_layout.h"

#include "ui/skin_values.h"

namespace ui {

namespace {

// Works out how large a picture is drawn and which rectangle it takes, using plain numbers and no
// window. A size from draw_size can go straight into place_image, while header_layout returns
// window, picture size and placement flags together for a banner. All scaling passes through one
// helper that drops fractions and returns the value unchanged for a zero denominator. Nothing is
// kept between calls.
int scaled(int value, int numerator, int denominator) {
  if (denominator == 0) return value;
  return int(std::int64_t(value) * numerator / denominator);
}

int min_of(int a, int b) { return a < b ? a : b; }

}  // namespace

int_size draw_size(int_size natural, std::uint32_t flags, int explicit_width, int explicit_height) {
  int_size s = natural;
  if (flags & image_flag::scaled) {
    // 100000 stands for full size, so a natural width of 300 with explicit_width 50000 gives 150.
    s.width = scaled(natural.width, explicit_width, 100000);
    s.height = scaled(natural.height, explicit_height, 100000);
  }
  // Tested after the scaled flag, so the explicit size wins when both flags are set.
  if (flags & image_flag::explicit_size) s = {explicit_width, explicit_height};
  return s;
}

int_rect place_image(const int_rect& client, int_size size, std::uint32_t flags, int x_offset, int y_offset) {
  const int centered_x = client.left + (client.width() - size.width) / 2;
  const int centered_y = client.top + (client.height() - size.height) / 2;
  int x = x_offset == kCenteredOffset ? centered_x : client.left;
  int y = y_offset == kCenteredOffset ? centered_y : client.top;
  static const std::uint32_t order[] = {image_flag::lower_left, image_flag::lower_right, image_flag::upper_left,
                                        image_flag::upper_right};
  // Each corner that is set overwrites x and y from the one before, so the order of the array
  // decides: lower_left with upper_right ends at the upper right.
  for (std::uint32_t corner : order) {
    if (!(flags & corner)) continue;
    const bool left = corner == image_flag::lower_left || corner == image_flag::upper_left;
    const bool upper = corner == image_flag::upper_left || corner == image_flag::upper_right;
    // Offsets count inwards from the chosen edge: client.right 500, width 100 and offset 10 give x
    // = 390. A centered axis keeps its value whatever the corner.
    if (x_offset != kCenteredOffset) x = left ? client.left + x_offset : client.right - size.width - x_offset;
    if (y_offset != kCenteredOffset) y = upper ? client.top + y_offset : client.bottom - size.height - y_offset;
  }
  if (flags & image_flag::center) {
    x = centered_x;
    y = centered_y;
  }
  return {x, y, x + size.width, y + size.height};
}

int_size dpi_size(int_size natural, int design_scale, int dpi_percent, bool& explicit_size) {
  // The flag is also true when the natural size is returned: a design of 100 on a 150 percent
  // screen keeps its size but reports it as explicit. A design of 150 on 100 turns a width of 300
  // into 200.
  explicit_size = design_scale != dpi_percent;
  if (!explicit_size || design_scale < dpi_percent) return natural;
  return {scaled(natural.width, dpi_percent, design_scale), scaled(natural.height, dpi_percent, design_scale)};
}

banner_layout header_layout(const int_rect& control, int_size picture) {
  const int cw = control.width(), ch = control.height();
  // A 200 by 50 picture in a band 100 high becomes 400 by 100. The test for a positive height
  // keeps an empty picture as it is.
  if (picture.height > 0 && picture.height < ch) {
    picture.width = scaled(picture.width, ch, picture.height);
    picture.height = ch;
  }
  banner_layout b;
  b.picture = picture;
  const int left = cw < picture.width ? control.left : control.right - picture.width;
  const int top = ch < picture.height ? control.top : control.top + (ch - picture.height) / 2;
  // The window never exceeds the control. For a control 500 wide and a picture 600 wide,
  // lower_right with offset 0 makes place_image start at -100, which cuts off the left part.
  b.window = {left, top, left + min_of(cw, picture.width), top + min_of(ch, picture.height)};
  b.flags = cw < picture.width ? image_flag::lower_right : image_flag::center;
  return b;
}

}  // namespace ui

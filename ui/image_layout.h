// Where a display image goes: its draw size by the scaling flags, its place
// in a window by anchors, offsets and centering, the size for the screen's
// DPI, and the banner layout in a header band. Pure arithmetic.
#pragma once
#include <cstdint>

namespace ui {

struct int_rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
};

struct int_size {
  int width = 0, height = 0;
};

// An offset of this value centers the picture on its axis.
constexpr int kCenteredOffset = 0x4000;

// The natural size, scaled by explicit width and height in thousandths of a
// percent (flag 0x100000) or replaced by them (flag 0x200000).
int_size draw_size(int_size natural, std::uint32_t flags, int explicit_width, int explicit_height);

// The rectangle of a picture of `size` in `client`: from the top-left
// corner, centered on an axis whose offset is kCenteredOffset, then placed
// at the corners of the flags (lower-left, lower-right, upper-left,
// upper-right; the later wins) with the offsets, and centered on both axes
// with flag 0x4000.
int_rect place_image(const int_rect& client, int_size size, std::uint32_t flags, int x_offset, int y_offset);

// Size of a picture made for `design_scale` percent on a screen of
// `dpi_percent`: unchanged when they agree (`explicit_size` false); else
// explicit, the natural size when the design is below the screen, and
// size × dpi ÷ design when above it (a 200 % picture at half size on 100 %).
int_size dpi_size(int_size natural, int design_scale, int dpi_percent, bool& explicit_size);

// A banner in the header band of a small page.
struct banner_layout {
  int_rect window;        // the image window, in the control's coordinates
  int_size picture;       // the drawing size (enlarged to the band's height)
  std::uint32_t flags;    // 0x4 (lower right) when the picture is wider, else 0x4000
};

// The banner of `picture` size in the control `control`: enlarged to the
// control's height keeping its proportions when lower, right-aligned, its
// right part shown when wider.
banner_layout header_layout(const int_rect& control, int_size picture);

}  // namespace ui

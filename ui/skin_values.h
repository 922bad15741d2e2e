// The value forms of skin.ini: colours "r,g,b", positions "x,y" and option
// words separated by ','. A value that lacks its ',' leaves the target as it
// was, so a default set beforehand survives. Pure code.
#pragma once
#include <cstdint>

#include "foundation/stringx.h"

namespace ui {

typedef std::uint32_t colour_ref;  // 0x00BBGGRR, as GDI takes colours

inline colour_ref make_colour(int red, int green, int blue) {
  return colour_ref(red & 0xFF) | (colour_ref(green & 0xFF) << 8) | (colour_ref(blue & 0xFF) << 16);
}

// Drawing flags of a display image, and the option words that set them.
namespace image_flag {
enum : std::uint32_t {
  upper_right = 0x1,
  upper_left = 0x2,
  lower_right = 0x4,
  lower_left = 0x8,
  transparent = 0x20,
  vcenter = 0x100,
  hcenter = 0x200,
  center = 0x4000,
  scaled = 0x100000,        // explicit width and height in thousandths of a percent
  explicit_size = 0x200000, // explicit width and height in pixels
  corners = 0xF,
  // What a skin picture's display image keeps of its option flags.
  kept_by_image = 0x10002F,
};
}

// The number at the start of `text` as atoi reads it (blanks, a sign,
// digits), without atoi's undefined overflow: it wraps instead.
int read_int(const wchar_t* text);

// "r,g,b": red before the first ',', green between the first and the last
// (the text after the only ',' when there is one), blue after the last,
// each reduced to its low 8 bits. Without a ',' `colour` is left unchanged.
void parse_colour(const stringx& text, colour_ref& colour);

// "x,y". Without a ',' x and y are left unchanged.
void parse_position(const stringx& text, int& x, int& y);

// The flags of the option words in `text` ORed into `flags`; words are
// compared exactly, unknown ones ignored.
void parse_options(const stringx& text, std::uint32_t& flags);

}  // namespace ui

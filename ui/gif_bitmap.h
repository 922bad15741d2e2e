// GIF to bitmap, the pure half: the first image of a GIF file as an 8-bit
// packed device-independent bitmap with its transparent colour. The screen
// bitmap is made from it by the display image.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ui {

struct gif_picture {
  std::vector<std::uint8_t> dib;  // header, 256 colours, bottom-up rows
  int width = 0, height = 0;
  bool has_transparent = false;
  std::uint32_t transparent_colour = 0;  // 0x00BBGGRR, black when none is declared
};

// Reads the whole file and converts its first image. Returns 0, or the
// reader's 13, 14 or 87, or 18 when the file holds no image; a file that
// only lacks its end block still gives its first image.
int gif_to_dib(const std::uint8_t* data, std::size_t size, gif_picture& out);

}  // namespace ui

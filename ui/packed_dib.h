// Device-independent bitmaps in memory: checking that a bitmap from outside
// (a .bmp file or skin entry) lies wholly within its bytes before GDI reads
// it, and building the 8-bit bitmap a GIF image becomes. Pure code.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ui/gif_reader.h"

namespace ui {

// Where the parts of a checked bitmap lie, as offsets into the checked bytes.
struct dib_layout {
  std::size_t header_offset = 0;  // the BITMAPINFOHEADER (or core, V4, V5 header)
  std::size_t bits_offset = 0;    // the first pixel row
  int width = 0, height = 0;      // height < 0 for a top-down bitmap
  int bit_count = 0;
  int colour_count = 0;           // entries of the colour table
  bool core_header = false;       // 12-byte header with 3-byte colours
};

// Checks a whole .bmp file ("BM", file header, bitmap header at byte 14):
// 1, 4, 8, 16, 24 or 32 bits per pixel, uncompressed or with bit fields,
// header, colour table and every pixel row within `size`. False otherwise.
bool check_bmp_file(const std::uint8_t* data, std::size_t size, dib_layout& out);

// The same checks for a packed bitmap (a bitmap resource: header, colours
// and pixels without a file header); offsets are into `data`.
bool check_packed_dib(const std::uint8_t* data, std::size_t size, dib_layout& out);

// The colour table entries of a checked bitmap as red, green, blue.
std::vector<gif_colour> dib_colours(const std::uint8_t* data, const dib_layout& layout);

// An 8-bit bottom-up packed bitmap (header, colours, pixels) of `width` ×
// `height` from rows given top row first with `stride` bytes each; a table
// of more than 256 colours is cut to 256, an empty one becomes a grey ramp.
std::vector<std::uint8_t> make_8bit_dib(int width, int height, const std::vector<gif_colour>& colours,
                                        const std::uint8_t* rows, std::size_t stride);

// Bytes of one row of a bitmap: `width` pixels of `bit_count` bits rounded
// up to whole 32-bit words.
std::size_t dib_stride(int width, int bit_count);

}  // namespace ui

// The first image of a GIF file in the colours of its own table: its local
// colour table when it has one, else the global one; its transparent colour
// from the graphic control extension that belongs to it.
#include "ui/gif_bitmap.h"

#include <new>

#include "ui/gif_reader.h"
#include "ui/packed_dib.h"

namespace ui {

int gif_to_dib(const std::uint8_t* data, std::size_t size, gif_picture& out) {
  out = gif_picture();
  if (!data) return gif_result::bad_argument;
  CGifHeader gif;
  const std::uint8_t* p = data;
  std::size_t left = size;
  int rc = gif.read(p, left);
  if (rc != gif_result::ok && rc != gif_result::no_more_data) return rc;
  const CGifImage* image = gif.first_image();
  if (!image) return gif_result::no_image;

  const std::vector<gif_colour>& table = (image->flags & 0x80) ? image->local_colours : gif.global_colours;
  try {
    out.dib = make_8bit_dib(image->width, image->height, table, image->pixels.data(), image->stride);
  } catch (const std::bad_alloc&) {
    return gif_result::out_of_memory;
  }
  out.width = image->width;
  out.height = image->height;
  const gif_graphic_control& c = image->control;
  if (c.has_transparency && c.transparent_index < table.size()) {
    const gif_colour t = table[c.transparent_index];
    out.has_transparent = true;
    out.transparent_colour = t.red | (t.green << 8) | (std::uint32_t(t.blue) << 16);
  }
  return gif_result::ok;
}

}  // namespace ui

// Fuzz target of the GIF reader: arbitrary bytes are read as a GIF file and
// its first image made into a bitmap; every block is exported and every image
// checked to hold exactly the pixels its size asks for.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "ui/gif_bitmap.h"
#include "ui/gif_reader.h"

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "gif reader broken: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CGifHeader gif;
  const std::uint8_t* p = data;
  std::size_t left = size;
  const int rc = gif.read(p, left);
  check(p >= data && p + left == data + size, "position and remaining length disagree");
  for (const auto& block : gif.blocks) {
    gif_export e;
    block->export_to(e);
    check(e.kind == block->kind(), "export kind");
    if (block->kind() == gif_kind::image) {
      const CGifImage& image = static_cast<const CGifImage&>(*block);
      check(image.stride % 4 == 0 && image.stride >= image.width, "stride");
      check(image.pixels.size() == image.stride * image.height, "pixel count");
    }
  }
  ui::gif_picture picture;
  const int bitmap_rc = ui::gif_to_dib(data, size, picture);
  if (bitmap_rc == gif_result::ok) {
    check(rc == gif_result::ok || rc == gif_result::no_more_data, "bitmap from a rejected file");
    check(picture.dib.size() == 40 + 1024 + ((std::size_t(picture.width) + 3) & ~std::size_t(3)) * picture.height,
          "bitmap size");
  }
  return 0;
}

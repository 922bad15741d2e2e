// Bitmap checks on ImageMagick's bitmaps of every depth and on damaged ones:
// a bitmap passes only when every part GDI reads lies inside its bytes.
#include "ui/packed_dib.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/unit/ui/picture_fixtures.h"

namespace {

// The colours field is the expected table size; it is 0 at 24 and 32 bits, where pixels hold their
// colour directly.
struct depth_case {
  const char* file;
  int bits, width, height, colours;
};

// The colour of pixel (x, y), the top row being 0, of a checked bitmap.
gif_colour pixel(const std::vector<std::uint8_t>& f, const ui::dib_layout& l, int x, int y) {
  // A positive height means the bottom row is stored first: with 16 rows, y = 9 is stored row 6. A
  // negative height is stored from the top and needs no turning.
  const int row = l.height > 0 ? l.height - 1 - y : y;
  const std::uint8_t* p = &f[l.bits_offset + ui::dib_stride(l.width, l.bit_count) * row];
  if (l.bit_count >= 24) {
    const std::uint8_t* c = p + x * (l.bit_count / 8);
    return {c[2], c[1], c[0]};
  }
  const int per_byte = 8 / l.bit_count;
  // The leftmost pixel is in the highest bits. At 4 bits, x = 3 is in byte 1 with shift (2 - 1 -
  // 1) * 4 = 0, the low half.
  const int index = (p[x / per_byte] >> ((per_byte - 1 - x % per_byte) * l.bit_count)) & ((1 << l.bit_count) - 1);
  // The at() call throws if a pixel names a colour outside the table instead of reading past it.
  return ui::dib_colours(f.data(), l).at(index);
}

TEST(PackedDib, BitmapsOfEveryDepthPass) {
  const depth_case cases[] = {
      {"pictures/bits1.bmp", 1, 5, 3, 2},   {"pictures/bits4.bmp", 4, 5, 3, 16}, {"pictures/bits8.bmp", 8, 16, 16, 256},
      {"pictures/bits24.bmp", 24, 5, 3, 0}, {"pictures/bits32.bmp", 32, 5, 3, 0},
  };
  for (const depth_case& c : cases) {
    const std::vector<std::uint8_t> f = picture_fixtures::read(c.file);
    ui::dib_layout l;
    ASSERT_TRUE(ui::check_bmp_file(f.data(), f.size(), l)) << c.file;
    EXPECT_EQ(l.bit_count, c.bits) << c.file;
    EXPECT_EQ(l.width, c.width) << c.file;
    EXPECT_EQ(l.height, c.height) << c.file;
    EXPECT_EQ(l.colour_count, c.colours) << c.file;
    ui::dib_layout packed;
    // A bitmap resource is the file without its 14-byte file header, so the same bytes serve both
    // checks and the two pixel offsets differ by 14.
    ASSERT_TRUE(ui::check_packed_dib(f.data() + 14, f.size() - 14, packed)) << c.file << " as a resource";
    EXPECT_EQ(packed.bits_offset + 14, l.bits_offset) << c.file << ": these files put the pixels right after the colours";
  }
  const std::vector<std::uint8_t> b24 = picture_fixtures::read("pictures/bits24.bmp");
  ui::dib_layout l;
  ASSERT_TRUE(ui::check_bmp_file(b24.data(), b24.size(), l));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      const gif_colour c = pixel(b24, l, x, y);
      // The three components are packed into one number, three decimal digits each, so one
      // comparison covers them; the largest, 255255255, still fits an int.
      EXPECT_EQ(c.red * 1000000 + c.green * 1000 + c.blue, x * 60 * 1000000 + y * 100 * 1000 + 30) << x << "," << y;
    }
  const std::vector<std::uint8_t> b8 = picture_fixtures::read("pictures/bits8.bmp");
  ASSERT_TRUE(ui::check_bmp_file(b8.data(), b8.size(), l));
  const gif_colour c = pixel(b8, l, 3, 9);
  // Pixel (3, 9) follows the pattern x * 17, y * 17, 128, which gives 51, 153 and 128.
  EXPECT_EQ(c.red * 1000000 + c.green * 1000 + c.blue, 51 * 1000000 + 153 * 1000 + 128);
}

// Writes x little-endian, as bitmap headers store it. The vector must already reach at + 4 bytes,
// since nothing here makes it grow.
void put32(std::vector<std::uint8_t>& v, std::size_t at, std::uint32_t x) {
  for (int i = 0; i < 4; ++i) v[at + i] = std::uint8_t(x >> (8 * i));
}

struct damage_case {
  const char* what;
  void (*damage)(std::vector<std::uint8_t>&);
};

TEST(PackedDib, DamagedBitmapsFail) {
  // Offsets count from the start of the file: 10 is the pixel offset, 14 the header size, 18 the
  // width, 22 the height, 28 the bit depth and 30 the compression. The offset 0xFFFFFFF0 would
  // wrap around in 32-bit sums, and a height of 40000 needs 640000 bytes that are not there.
  const damage_case cases[] = {
      {"a pixel byte short", [](std::vector<std::uint8_t>& f) { f.pop_back(); }},
      {"no BM", [](std::vector<std::uint8_t>& f) { f[1] = 'A'; }},
      {"header of 41 bytes", [](std::vector<std::uint8_t>& f) { f[14] = 41; }},
      {"header larger than the file", [](std::vector<std::uint8_t>& f) { put32(f, 14, 0x7FFFFFFF); }},
      {"2 bits per pixel", [](std::vector<std::uint8_t>& f) { f[28] = 2; }},
      {"run-length", [](std::vector<std::uint8_t>& f) { f[30] = 1; }},
      {"width 0", [](std::vector<std::uint8_t>& f) { put32(f, 18, 0); }},
      {"width -5", [](std::vector<std::uint8_t>& f) { put32(f, 18, std::uint32_t(-5)); }},
      {"height 40000", [](std::vector<std::uint8_t>& f) { put32(f, 22, 40000); }},
      {"height 0", [](std::vector<std::uint8_t>& f) { put32(f, 22, 0); }},
      {"pixels offset past the end", [](std::vector<std::uint8_t>& f) { put32(f, 10, 0xFFFFFFF0); }},
      {"cut inside the colour table", [](std::vector<std::uint8_t>& f) { f.resize(14 + 40 + 100); }},
      {"cut inside the header", [](std::vector<std::uint8_t>& f) { f.resize(30); }},
      {"file header only", [](std::vector<std::uint8_t>& f) { f.resize(14); }},
  };
  const std::vector<std::uint8_t> good = picture_fixtures::read("pictures/bits8.bmp");
  for (const damage_case& c : cases) {
    // Each case damages a fresh copy, so exactly one fault is present and it alone must cause the
    // refusal.
    std::vector<std::uint8_t> f = good;
    c.damage(f);
    ui::dib_layout l;
    EXPECT_FALSE(ui::check_bmp_file(f.data(), f.size(), l)) << c.what;
  }
  const std::vector<std::uint8_t> rle = picture_fixtures::read("pictures/rle8.bmp");
  ui::dib_layout l;
  EXPECT_FALSE(ui::check_bmp_file(rle.data(), rle.size(), l)) << "ImageMagick's run-length bitmap";
  std::vector<std::uint8_t> top_down = good;
  // Only the sign of the height changes, so the pixels take the same space and the bitmap stays
  // valid. The layout keeps the sign, because readers such as pixel() choose the row order by it.
  put32(top_down, 22, std::uint32_t(-16));
  EXPECT_TRUE(ui::check_bmp_file(top_down.data(), top_down.size(), l));
  EXPECT_EQ(l.height, -16);
  EXPECT_FALSE(ui::check_packed_dib(nullptr, 100, l));
}

}  // namespace

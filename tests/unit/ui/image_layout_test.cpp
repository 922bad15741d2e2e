// Placement of display images: draw sizes, anchors with offsets, centering,
// DPI sizes and the banner layout, as tables of cases.
#include "ui/image_layout.h"

#include <gtest/gtest.h>

#include <string>

#include "ui/skin_values.h"
#include "ui/splash_palette.h"

namespace {

using namespace ui::image_flag;
using ui::int_rect;
using ui::int_size;

// Rectangles are compared as "left,top-right,bottom", so a failure shows all four edges at once.
std::string text(const int_rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," + std::to_string(r.bottom);
}

TEST(ImageLayout, DrawSizes) {
  EXPECT_EQ(ui::draw_size({40, 30}, 0, 1, 1).width, 40);
  // Scales count thousandths of a percent: 40 * 50000 / 100000 = 20 and 30 * 150000 / 100000 = 45.
  // Both sizes are then packed into one number as width * 1000 + height.
  int_size half = ui::draw_size({40, 30}, scaled, 50000, 150000);
  EXPECT_EQ(half.width * 1000 + half.height, 20045);
  int_size fixed = ui::draw_size({40, 30}, explicit_size, 7, 9);
  EXPECT_EQ(fixed.width * 1000 + fixed.height, 7009);
  // The product 30000 * 2000000 is 6 * 10^10, beyond 32 bits, so the scaling must multiply in a
  // wider type before it divides.
  int_size huge = ui::draw_size({30000, 30000}, scaled, 2000000, 100000);
  EXPECT_EQ(huge.width, 600000) << "no overflow";
}

TEST(ImageLayout, AnchorsOffsetsAndCentering) {
  const int_rect client = {0, 0, 100, 80};
  const int_size size = {20, 10};
  // This special offset centers its own axis only. For the 20 × 10 image in the 100 × 80 client
  // that means x = (100 - 20) / 2 = 40 or y = (80 - 10) / 2 = 35; from the right and lower edges,
  // offsets 5 and 6 give 75 and 64.
  const int c = ui::kCenteredOffset;
  struct place_case {
    std::uint32_t flags;
    int x, y;
    const char* expected;
  } cases[] = {
      {0, 5, 6, "0,0-20,10"},                        // offsets act only with a corner
      {upper_left, 5, 6, "5,6-25,16"},
      {upper_right, 5, 6, "75,6-95,16"},
      {lower_left, 5, 6, "5,64-25,74"},
      {lower_right, 5, 6, "75,64-95,74"},
      {lower_left | upper_right, 5, 6, "75,6-95,16"},  // upper-right comes last and wins
      {upper_left | lower_right, 0, 0, "0,0-20,10"},   // upper-left after lower-right
      {upper_left, c, 6, "40,6-60,16"},              // HCENTER: x centered, y by the corner
      {lower_right, 3, c, "77,35-97,45"},
      {0, c, c, "40,35-60,45"},
      {center | lower_right, 5, 6, "40,35-60,45"},
  };
  for (const place_case& p : cases)
    EXPECT_EQ(text(ui::place_image(client, size, p.flags, p.x, p.y)), p.expected) << std::hex << p.flags;
  // A client that does not start at 0 shows that positions count from its own edges: 110 - 20 = 90
  // and 100 - 10 = 90.
  EXPECT_EQ(text(ui::place_image({10, 20, 110, 100}, size, lower_right, 0, 0)), "90,90-110,100");
}

TEST(ImageLayout, DpiSizes) {
  struct dpi_case {
    int design, screen;
    bool explicit_size;
    int width;
  } cases[] = {
      {200, 100, true, 60},   // made for 200 %: half its pixels on 100 %
      {200, 200, false, 120},
      {200, 300, true, 120},  // never enlarged
      {100, 150, true, 120},
      {150, 125, true, 100},
  };
  for (const dpi_case& c : cases) {
    // The flag starts as the opposite of the expected answer, so the check fails if dpi_size
    // leaves it untouched.
    bool explicit_size = !c.explicit_size;
    int_size s = ui::dpi_size({120, 240}, c.design, c.screen, explicit_size);
    EXPECT_EQ(explicit_size, c.explicit_size) << c.design << " on " << c.screen;
    // The size shrinks by screen / design, for example 120 * 125 / 150 = 100, and stays 120 where
    // the screen scale is higher.
    EXPECT_EQ(s.width, c.width) << c.design << " on " << c.screen;
    EXPECT_EQ(s.height, c.width * 2) << c.design << " on " << c.screen;
  }
}

TEST(ImageLayout, BannerInTheHeaderBand) {
  const int_rect control = {100, 0, 300, 40};  // 200 × 40
  struct banner_case {
    int_size picture;
    const char* window;
    int drawn_width;
    std::uint32_t flags;
  } cases[] = {
      {{60, 40}, "240,0-300,40", 60, center},         // fits: right-aligned
      {{30, 20}, "240,0-300,40", 60, center},         // lower: enlarged to 40 high, kept proportions
      {{500, 40}, "100,0-300,40", 500, lower_right},  // wider: its right part shows
      {{100, 60}, "200,0-300,40", 100, center},       // higher: cut at the band
  };
  // The 30 × 20 picture is doubled to 60 × 40 to fill the band. The 500 wide one keeps its drawn
  // width while its window stops at the control's 200 pixels, which is why its flags change to the
  // lower right corner.
  for (const banner_case& c : cases) {
    ui::banner_layout b = ui::header_layout(control, c.picture);
    EXPECT_EQ(text(b.window), c.window) << c.picture.width << "x" << c.picture.height;
    EXPECT_EQ(b.picture.width, c.drawn_width);
    EXPECT_EQ(b.flags, c.flags);
  }
}

TEST(SplashPalette, KeepsAll256ColoursOrFramesFewerWithTheStaticOnes) {
  gif_colour system[20];
  // Reds from 200 to 219 mark the system colours, so a value in the result tells which entry it
  // came from.
  for (int i = 0; i < 20; ++i) system[i] = {std::uint8_t(200 + i), 0, 0};
  std::vector<gif_colour> full(256);
  for (int i = 0; i < 256; ++i) full[i] = {0, std::uint8_t(i), 1};
  std::vector<gif_colour> p = ui::splash_palette(full, system);
  ASSERT_EQ(p.size(), 256u);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(p[i].green, i) << "a 256-colour bitmap keeps all its colours";

  // The first ten system colours take 0 to 9 and the last ten 246 to 255. Sixteen bitmap colours
  // then fill 10 to 25, and the gap from 26 stays black.
  std::vector<gif_colour> few(16, gif_colour{1, 2, 3});
  p = ui::splash_palette(few, system);
  EXPECT_EQ(p[0].red, 200);
  EXPECT_EQ(p[9].red, 209);
  EXPECT_EQ(p[10].blue, 3);
  EXPECT_EQ(p[25].blue, 3);
  EXPECT_EQ(p[26].blue, 0);
  EXPECT_EQ(p[246].red, 210);
  EXPECT_EQ(p[255].red, 219);
  // Between the system colours there are 256 - 20 = 236 places, 10 to 245, so the last 14 of these
  // 250 colours are dropped.
  std::vector<gif_colour> many(250, gif_colour{1, 2, 3});
  p = ui::splash_palette(many, system);
  EXPECT_EQ(p[245].blue, 3) << "at most 236 colours";
  EXPECT_EQ(p[246].red, 210);
}

}  // namespace

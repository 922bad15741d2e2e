// The splash palette under Wine: on a display of 256 colours a 256-colour
// splash keeps all its colours, fewer colours sit between the static ones,
// a true-colour splash takes the halftone palette, and deeper displays none.
#include "ui/splash.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/scoped_handles.h"

namespace {

// A DIB section of `bits` per pixel whose colour i is (i, 255 - i, 7i).
HBITMAP dib_section(int bits, int colours) {
  std::vector<std::uint8_t> memory(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
  auto* info = reinterpret_cast<BITMAPINFO*>(memory.data());
  info->bmiHeader = {sizeof(BITMAPINFOHEADER), 16, 16, 1, WORD(bits), BI_RGB, 0, 0, 0, DWORD(colours), 0};
  for (int i = 0; i < colours; ++i) info->bmiColors[i] = {BYTE(i * 7), BYTE(255 - i), BYTE(i), 0};
  void* pixels = nullptr;
  return CreateDIBSection(nullptr, info, DIB_RGB_COLORS, &pixels, nullptr, 0);
}

std::vector<PALETTEENTRY> entries(HPALETTE palette) {
  std::vector<PALETTEENTRY> e(GetPaletteEntries(palette, 0, 0, nullptr));
  GetPaletteEntries(palette, 0, UINT(e.size()), e.data());
  return e;
}

TEST(SplashPalette, MadeForDisplaysOf256ColoursOrFewer) {
  lk::scoped_bitmap full(dib_section(8, 256));
  lk::scoped_palette palette(ui::make_splash_palette(full.get(), 8));
  ASSERT_TRUE(palette.valid());
  std::vector<PALETTEENTRY> e = entries(palette.get());
  ASSERT_EQ(e.size(), 256u);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(e[i].peRed, i) << i;
    EXPECT_EQ(e[i].peGreen, 255 - i) << i;
  }

  lk::scoped_bitmap few(dib_section(4, 16));
  palette.reset(ui::make_splash_palette(few.get(), 8));
  e = entries(palette.get());
  ASSERT_EQ(e.size(), 256u);
  EXPECT_EQ(e[10].peGreen, 255);
  EXPECT_EQ(e[25].peRed, 15) << "16 colours from entry 10 on";

  lk::scoped_bitmap deep(dib_section(24, 0));
  palette.reset(ui::make_splash_palette(deep.get(), 8));
  EXPECT_TRUE(palette.valid()) << "the halftone palette";
  EXPECT_GT(entries(palette.get()).size(), 16u);

  EXPECT_EQ(ui::make_splash_palette(full.get(), 16), nullptr) << "no palette on deeper displays";
}

}  // namespace

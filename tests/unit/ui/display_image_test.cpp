// Display images under Wine: pictures from bitmap files, GIF bytes, placeable
// metafiles and module resources, drawn into a memory bitmap and read back
// pixel by pixel: placement, stretching and the transparent colour.
#include "ui/display_image.h"

#include <gtest/gtest.h>

#include "tests/unit/foundation/scratch_folder.h"
#include "tests/unit/ui/picture_fixtures.h"
#include "tests/unit/ui/skin_fixtures.h"
#include "ui/gif_bitmap.h"

namespace {

using namespace ui::image_flag;
using skin_fixtures::solid_bmp;

const COLORREF kRed = RGB(220, 20, 20), kBlue = RGB(20, 20, 220), kWhite = RGB(255, 255, 255), kMagenta = RGB(255, 0, 255);

// A 100 × 80 white canvas to draw into.
class canvas {
 public:
  canvas() : dc_(CreateCompatibleDC(nullptr)) {
    lk::scoped_window_dc screen(nullptr);
    // Made from the screen's context, because a new memory context holds a monochrome bitmap and a
    // bitmap compatible with it would have no colours.
    bitmap_.reset(CreateCompatibleBitmap(screen.get(), 100, 80));
    previous_ = SelectObject(dc_.get(), bitmap_.get());
    RECT all = {0, 0, 100, 80};
    FillRect(dc_.get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  // Puts the first bitmap back before the members go: a bitmap can't be deleted while it is
  // selected into a context.
  ~canvas() { SelectObject(dc_.get(), previous_); }
  HDC dc() const { return dc_.get(); }
  RECT client() const { return {0, 0, 100, 80}; }
  COLORREF at(int x, int y) const { return GetPixel(dc_.get(), x, y); }

 private:
  lk::scoped_memory_dc dc_;
  lk::scoped_bitmap bitmap_;
  HGDIOBJ previous_ = nullptr;
};

// The fixtures build their files as strings, while the loader takes unsigned bytes.
bool load_bmp(ui::display_image& image, const std::string& bytes) {
  return image.load_bmp_bytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

TEST(DisplayImage, PlacedByFlagsAndOffsets) {
  ui::display_image image;
  ASSERT_TRUE(load_bmp(image, solid_bmp(10, 6, kRed)));
  // Checks both sizes in one number: 10 * 100 + 6.
  EXPECT_EQ(image.width() * 100 + image.height(), 1006);
  // On the 100 × 80 canvas the 10 × 6 picture starts at 100 - 10 = 90 and 80 - 6 = 74 for the
  // lower right, and at 45 and 37 for the centre. From the right edge an offset counts inwards: 90
  // - 5 = 85. The white pixel lies one column to the left of the red one, so a shift of a single
  // pixel either way is noticed.
  struct place_case {
    std::uint32_t flags;
    int x_offset, y_offset;
    int red_x, red_y;  // a pixel that must be red: the picture's first
    int white_x, white_y;
  } cases[] = {
      {upper_left, 3, 4, 3, 4, 2, 4},
      {lower_right, 0, 0, 90, 74, 89, 74},
      {center, 0, 0, 45, 37, 44, 37},
      {upper_right, 5, 0, 85, 0, 84, 0},
  };
  for (const place_case& c : cases) {
    // A fresh canvas for each case, or red left by the case before could pass for this one's.
    canvas target;
    image.flags = c.flags;
    image.x_offset = c.x_offset;
    image.y_offset = c.y_offset;
    image.draw(target.dc(), target.client());
    EXPECT_EQ(target.at(c.red_x, c.red_y), kRed) << std::hex << c.flags;
    EXPECT_EQ(target.at(c.white_x, c.white_y), kWhite) << std::hex << c.flags;
  }
}

TEST(DisplayImage, ScaledAndExplicitSizes) {
  ui::display_image image;
  ASSERT_TRUE(load_bmp(image, solid_bmp(10, 6, kRed)));
  canvas target;
  image.flags = upper_left | scaled;
  // With the scaled flag these fields are factors in which 100000 means unchanged: 200000 turns 10
  // columns into 20, numbered 0 to 19, and 50000 turns 6 rows into 3, so row 3 is already white.
  image.explicit_width = 200000;
  image.explicit_height = 50000;
  image.draw(target.dc(), target.client());
  EXPECT_EQ(target.at(19, 2), kRed) << "twice as wide";
  EXPECT_EQ(target.at(20, 2), kWhite);
  EXPECT_EQ(target.at(5, 3), kWhite) << "half as high";
  canvas fixed;
  image.flags = upper_left | explicit_size;
  // The same fields now count pixels, so the picture covers 0 to 29 both ways, whatever its own
  // size.
  image.explicit_width = 30;
  image.explicit_height = 30;
  image.draw(fixed.dc(), fixed.client());
  EXPECT_EQ(fixed.at(29, 29), kRed);
  EXPECT_EQ(fixed.at(30, 30), kWhite);
}

TEST(DisplayImage, TransparentColourLetsTheTargetShow) {
  ui::display_image image;
  // One magenta pixel at 2, 3 in a blue picture, to be left out when magenta is the transparent
  // colour.
  ASSERT_TRUE(load_bmp(image, solid_bmp(10, 6, kBlue, 2, 3, kMagenta)));
  image.flags = upper_left;
  image.transparent_colour = kMagenta;
  canvas opaque, see_through, stretched;
  image.draw(opaque.dc(), opaque.client());
  EXPECT_EQ(opaque.at(2, 3), kMagenta) << "without the flag the colour is drawn";
  // The flag comes with the call here, while the image's own flags hold just the position.
  image.draw(see_through.dc(), see_through.client(), transparent);
  EXPECT_EQ(see_through.at(2, 3), kWhite);
  EXPECT_EQ(see_through.at(3, 3), kBlue);
  image.flags = upper_left | transparent | explicit_size;
  image.explicit_width = 20;
  image.explicit_height = 12;
  image.draw(stretched.dc(), stretched.client());
  // Doubled in size, the pixel at 2, 3 covers columns 4 and 5 and rows 6 and 7; this is its last
  // corner, where a mask stretched differently from the picture would show.
  EXPECT_EQ(stretched.at(5, 7), kWhite) << "stretched with its mask";
  EXPECT_EQ(stretched.at(19, 11), kBlue);
}

TEST(DisplayImage, GifsMetafilesAndModules) {
  ui::display_image gif;
  const std::vector<std::uint8_t> bytes = picture_fixtures::read("pictures/transparent.gif");
  ASSERT_TRUE(gif.load_gif_bytes(bytes.data(), bytes.size()));
  EXPECT_EQ(gif.width(), 4);
  ui::gif_picture decoded;
  // Decodes the same bytes directly, so the expected colour comes from the file and isn't written
  // out here.
  ASSERT_EQ(ui::gif_to_dib(bytes.data(), bytes.size(), decoded), 0);
  ASSERT_TRUE(decoded.has_transparent);
  EXPECT_EQ(gif.transparent_colour, decoded.transparent_colour) << "the GIF's own transparent colour";
  canvas target;
  gif.flags = upper_left | transparent;
  gif.draw(target.dc(), target.client());
  EXPECT_EQ(target.at(1, 1), kWhite) << "the transparent diagonal";
  EXPECT_EQ(target.at(1, 0), RGB(200, 30, 30));
  const std::vector<std::uint8_t> plain = picture_fixtures::read("pictures/two_colour.gif");
  // Loads into the object that still has the first GIF's transparent colour, which must not
  // survive.
  ASSERT_TRUE(gif.load_gif_bytes(plain.data(), plain.size()));
  EXPECT_EQ(gif.transparent_colour, RGB(0, 0, 0)) << "black when the file declares none";

  scratch_folder folder(L"display-image");
  // A placeable metafile of a red rectangle filling its 200 × 100 box (at
  // 1440 units per inch: 13 × 7 pixels at 96 DPI).
  HDC recorder = CreateMetaFileW(nullptr);
  HBRUSH red = CreateSolidBrush(kRed);
  SelectObject(recorder, red);
  // Without a pen a rectangle is drawn one unit short on the right and at the bottom, so 201 × 101
  // fills the 200 × 100 box.
  SelectObject(recorder, GetStockObject(NULL_PEN));
  Rectangle(recorder, 0, 0, 201, 101);
  HMETAFILE recorded = CloseMetaFile(recorder);
  // The brush can go now: closing the metafile has ended the context it was selected into.
  DeleteObject(red);
  // The placeable header is 22 bytes long. The 16 given below go in first and the last six stay
  // zero.
  std::string wmf(22, '\0');
  const unsigned char header[] = {0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0, 200, 0, 100, 0, 0xA0, 0x05};
  std::copy(header, header + sizeof header, wmf.begin());
  // The first call, without a buffer, just asks for the size; the second copies the records.
  const UINT size = GetMetaFileBitsEx(recorded, 0, nullptr);
  std::string body(size, '\0');
  GetMetaFileBitsEx(recorded, size, &body[0]);
  DeleteMetaFile(recorded);
  ASSERT_TRUE(scratch_folder::write_file(folder / L"box.wmf", wmf + body));
  ui::display_image metafile;
  ASSERT_TRUE(metafile.load_file(folder / L"box.wmf", 0));
  // 200 * 96 / 1440 is 13.3 and 100 * 96 / 1440 is 6.7, rounded to 13 and 7.
  EXPECT_EQ(metafile.width() * 100 + metafile.height(), 1307);
  canvas played;
  metafile.flags = upper_left | explicit_size;
  metafile.explicit_width = 40;
  metafile.explicit_height = 20;
  metafile.draw(played.dc(), played.client());
  // Far outside the metafile's own 13 × 7 pixels, so red here means it was played at the size
  // asked for.
  EXPECT_EQ(played.at(38, 18), kRed) << "played into the rectangle";
  EXPECT_EQ(played.at(45, 25), kWhite);

  ASSERT_TRUE(scratch_folder::write_file(folder / L"side.bmp", solid_bmp(7, 5, kBlue)));
  ui::display_image file;
  EXPECT_TRUE(file.load_file(folder / L"side.bmp", 0));
  EXPECT_EQ(file.width(), 7);
  ASSERT_TRUE(scratch_folder::write_file(folder / L"bad.bmp", solid_bmp(7, 5, kBlue).substr(0, 60)));
  // Proper bitmap bytes under another extension: the load is refused although the contents could
  // be read.
  ASSERT_TRUE(scratch_folder::write_file(folder / L"side.png", solid_bmp(7, 5, kBlue)));
  for (const wchar_t* name : {L"bad.bmp", L"side.png", L"missing.bmp", L"missing.wmf", L"side.gif"}) {
    EXPECT_FALSE(file.load_file(folder / name, 0)) << name;
    // The object held side.bmp before the first failure, so a failed load also drops the earlier
    // picture.
    EXPECT_TRUE(file.empty()) << name;
  }
  // A module's bitmap, mapped as data: the system's own user32 has some.
  wchar_t system[MAX_PATH];
  GetSystemDirectoryW(system, MAX_PATH);
  ui::display_image module;
  // The number 0 names no particular bitmap and still finds one, whereas an id the module lacks
  // fails below.
  EXPECT_TRUE(module.load_file(stringx(system) + L"\\user32.dll", 0));
  EXPECT_GT(module.width(), 0);
  EXPECT_FALSE(module.load_file(stringx(system) + L"\\user32.dll", 65000)) << "no bitmap of that id";
}

}  // namespace

// Image descriptors: both forms with their optional fields, and the texts
// that name no picture.
#include "ui/image_descriptor.h"

#include <gtest/gtest.h>

namespace {

TEST(ImageDescriptor, PngResourceForm) {
  ui::image_descriptor d;
  ASSERT_TRUE(ui::parse_image_descriptor(L"@@10554;200", d));
  EXPECT_TRUE(d.png_resource);
  EXPECT_EQ(d.resource_id, 10554);
  EXPECT_EQ(d.scale, 200);
  // The same d is parsed into again and still holds scale 200 from above, so 100 also proves that
  // each parse starts from the defaults.
  for (const wchar_t* text : {L"@@10652", L"@@10652;", L"@@10652;0", L"@@10652;x"}) {
    ASSERT_TRUE(ui::parse_image_descriptor(text, d)) << text;
    EXPECT_EQ(d.scale, 100) << text << ": 100 when missing or 0";
  }
  EXPECT_FALSE(ui::parse_image_descriptor(L"@@;200", d));
  EXPECT_FALSE(ui::parse_image_descriptor(L"@@x", d));
}

// After the pair of ids come transparent, border, background, transparent colour and scale,
// separated by semicolons. The first text sets all of them.
TEST(ImageDescriptor, NamesIdsAndOptions) {
  ui::image_descriptor d;
  ASSERT_TRUE(ui::parse_image_descriptor(L"@120,121;1;1;10,20,30;255,0,255;150", d));
  EXPECT_TRUE(d.numeric);
  EXPECT_EQ(d.ids[0], 120);
  EXPECT_EQ(d.ids[1], 121);
  EXPECT_TRUE(d.transparent);
  EXPECT_TRUE(d.border);
  EXPECT_TRUE(d.has_background);
  EXPECT_EQ(d.background, ui::make_colour(10, 20, 30));
  EXPECT_TRUE(d.has_transparent_colour);
  EXPECT_EQ(d.transparent_colour, ui::make_colour(255, 0, 255));
  EXPECT_EQ(d.scale, 150);

  // Every option was set by the parse before, so the checks for false show that missing or empty
  // fields reset them.
  ASSERT_TRUE(ui::parse_image_descriptor(L"side.bmp,side256.bmp;0;;1,2", d));
  EXPECT_FALSE(d.numeric);
  EXPECT_EQ(d.names[0], L"side.bmp");
  EXPECT_EQ(d.names[1], L"side256.bmp");
  EXPECT_FALSE(d.transparent);
  EXPECT_FALSE(d.border);
  EXPECT_FALSE(d.has_background) << "a colour needs all three components";
  EXPECT_EQ(d.scale, 100);

  ASSERT_TRUE(ui::parse_image_descriptor(L"0,7", d));
  EXPECT_TRUE(d.numeric) << "0 means none: only the second id";
  ASSERT_TRUE(ui::parse_image_descriptor(L"120", d));
  EXPECT_FALSE(d.numeric) << "one number alone is a file name";
  EXPECT_EQ(d.names[0], L"120");
}

TEST(ImageDescriptor, TextsWithoutAPicture) {
  ui::image_descriptor d;
  // The pair "0,0" fails because neither id names anything, while "0,7" above passes with its
  // second id. For file names an empty first name fails even when a second follows.
  for (const wchar_t* text : {L"", L";1;1", L"@", L"@;1", L"0,0", L",x.bmp"})
    EXPECT_FALSE(ui::parse_image_descriptor(text, d)) << text;
}

}  // namespace

// The GIF reader on real files made by ImageMagick (two colours, 256 colours,
// interlaced, transparent, animated with local tables), on LZW data of every
// code size, and on malformed data with the result code each must give.
#include "ui/gif_reader.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/unit/ui/picture_fixtures.h"
#include "ui/gif_bitmap.h"
#include "ui/gif_decoder.h"

namespace {

using picture_fixtures::gif_file;
using picture_fixtures::lzw_encode;

// CGifHeader::read advances the pointer and the remaining count it is given, so this works on
// local copies for tests that need only the result code. Some callers pass a temporary vector that
// is gone before they inspect the header, so nothing they check may point into the bytes.
int read_gif(const std::vector<std::uint8_t>& bytes, CGifHeader& gif) {
  const std::uint8_t* p = bytes.data();
  std::size_t left = bytes.size();
  return gif.read(p, left);
}

// The colour of pixel (x, y) of an image through its own or the global table.
gif_colour colour_at(const CGifHeader& gif, const CGifImage& image, int x, int y) {
  // Bit 0x80 of the image flags marks a local table, which then replaces the global one
  // completely. Rows are stride bytes apart, which can be more than the width, so the index must
  // not be computed from the width.
  const std::vector<gif_colour>& table = (image.flags & 0x80) ? image.local_colours : gif.global_colours;
  std::uint8_t index = image.pixels[std::size_t(y) * image.stride + x];
  // ASSERT_LT cannot be used in a function that returns a value, so a bad index is recorded here
  // and the next line returns a stand-by colour instead of reading past the table.
  EXPECT_LT(index, table.size()) << "pixel " << x << "," << y;
  return index < table.size() ? table[index] : gif_colour{1, 2, 3};
}

// Colours are compared as text so that a failure prints all three components. The int overload
// takes computed expectations such as 255 - y * 13 without narrowing them to bytes.
std::string rgb(gif_colour c) { return std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue); }
std::string rgb(int r, int g, int b) { return std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b); }

// The expected picture is a formula per pixel. It is a plain function pointer, so the lambdas in
// the table must not capture anything.
struct fixture_case {
  const char* file;
  int width, height;
  std::string (*expected)(int x, int y);
};

// The formulas stay within a byte over the whole picture: in the 16 × 16 file x * 17 ends at 255,
// and in the interlaced one the last row, 18, gives red 234 and green 21. For the animated file
// only the first frame is compared here.
TEST(GifReader, RealFilesDecodeToTheirPixels) {
  const fixture_case cases[] = {
      {"pictures/two_colour.gif", 7, 3, [](int x, int y) { return (x + y) % 2 ? rgb(255, 255, 255) : rgb(0, 0, 0); }},
      {"pictures/palette256.gif", 16, 16, [](int x, int y) { return rgb(x * 17, y * 17, 128); }},
      {"pictures/interlaced.gif", 5, 19, [](int, int y) { return rgb(y * 13, 255 - y * 13, 40); }},
      {"pictures/animated.gif", 6, 4, [](int, int) { return rgb(250, 10, 10); }},
  };
  for (const fixture_case& c : cases) {
    SCOPED_TRACE(c.file);
    std::vector<std::uint8_t> bytes = picture_fixtures::read(c.file);
    // An empty vector stops the test here, where the trace names the file, rather than as a less
    // telling result code from the reader.
    ASSERT_FALSE(bytes.empty());
    CGifHeader gif;
    ASSERT_EQ(read_gif(bytes, gif), gif_result::ok);
    const CGifImage* image = gif.first_image();
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->width, c.width);
    ASSERT_EQ(image->height, c.height);
    // Rows are padded to four bytes as in a Windows bitmap, so the interlaced file, 5 pixels wide,
    // needs a stride of at least 8.
    EXPECT_EQ(image->stride % 4, 0u);
    // The first wrong pixel ends the whole test, so later files in the table are not reached and
    // the log is not flooded.
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) ASSERT_EQ(rgb(colour_at(gif, *image, x, y)), c.expected(x, y)) << x << "," << y;
  }
}

TEST(GifReader, HeaderAndBlocksOfRealFiles) {
  CGifHeader palette;
  ASSERT_EQ(read_gif(picture_fixtures::read("pictures/palette256.gif"), palette), gif_result::ok);
  EXPECT_EQ(palette.global_colours.size(), 256u);
  EXPECT_EQ(palette.screen_width, 16);
  gif_export e;
  palette.export_to(e);
  EXPECT_EQ(e.kind, gif_kind::header);
  // The addresses are compared, not the contents: the export refers to the table inside the header
  // object and is usable only as long as that object lives.
  EXPECT_EQ(e.colours, &palette.global_colours);

  CGifHeader two;
  ASSERT_EQ(read_gif(picture_fixtures::read("pictures/two_colour.gif"), two), gif_result::ok);
  EXPECT_EQ(two.global_colours.size(), 2u);
  bool app_seen = false;  // ImageMagick writes its own application extension
  // The kind is checked before the cast, because the cast itself checks nothing. The identifier is
  // built with an explicit length of 11, the fixed size of the field in the format, so no
  // terminating zero is needed.
  for (const auto& b : two.blocks)
    if (b->kind() == gif_kind::unknown_app)
      app_seen = std::string(reinterpret_cast<const char*>(static_cast<CGifUnknownAppExt&>(*b).identifier), 11) ==
                 "ImageMagick";
  EXPECT_TRUE(app_seen);

  CGifHeader anim;
  ASSERT_EQ(read_gif(picture_fixtures::read("pictures/animated.gif"), anim), gif_result::ok);
  // These are borrowed pointers into anim.blocks, valid while anim exists and its blocks are
  // unchanged.
  std::vector<const CGifImage*> frames;
  for (const auto& b : anim.blocks)
    if (b->kind() == gif_kind::image) frames.push_back(static_cast<const CGifImage*>(b.get()));
  // This has to be fatal, since frames[1] and frames[2] are used below.
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(anim.loop_count, 0) << "NETSCAPE2.0 looping, read and not kept as a block";
  // The delay comes from the graphic control extension before each image and counts hundredths of
  // a second, so 20 is 0.2 s. Checking every frame shows that each has its own control data.
  for (const CGifImage* f : frames) EXPECT_EQ(f->control.delay, 20);
  // Without the flag colour_at would look the indices up in the global table, and the pixel checks
  // below would no longer test the local one.
  ASSERT_TRUE(frames[1]->flags & 0x80) << "the second frame has its own table";
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(rgb(colour_at(anim, *frames[1], x, y)), rgb(x * 40, y * 60, 250));
  EXPECT_EQ(rgb(colour_at(anim, *frames[2], 5, 3)), rgb(90, 90, 90));
}

// The same file is read twice, once through the block objects and once through gif_to_dib, and
// both must agree on the transparent colour.
TEST(GifReader, TransparentColourOfTheFirstImage) {
  gif_export e;
  CGifHeader gif;
  ASSERT_EQ(read_gif(picture_fixtures::read("pictures/transparent.gif"), gif), gif_result::ok);
  ASSERT_NE(gif.first_image(), nullptr);
  gif.first_image()->export_to(e);
  EXPECT_EQ(e.kind, gif_kind::image);
  ASSERT_TRUE(e.control.has_transparency);

  ui::gif_picture picture;
  const std::vector<std::uint8_t> bytes = picture_fixtures::read("pictures/transparent.gif");
  ASSERT_EQ(ui::gif_to_dib(bytes.data(), bytes.size(), picture), gif_result::ok);
  EXPECT_TRUE(picture.has_transparent);
  // The diagonal was drawn in pure green and made transparent.
  const gif_colour t = gif.global_colours[e.control.transparent_index];
  // Red sits in the lowest byte, the COLORREF order, so pure green (0, 255, 0) becomes 0x00FF00,
  // or 65280.
  EXPECT_EQ(picture.transparent_colour, std::uint32_t(t.red | t.green << 8 | t.blue << 16));
  // Pixel (2, 2) lies on the diagonal, so it must have the very colour the transparent index
  // names.
  EXPECT_EQ(rgb(t), rgb(colour_at(gif, *gif.first_image(), 2, 2)));
}

TEST(GifBitmap, FirstImageBecomesABottomUp8BitBitmap) {
  std::vector<std::uint8_t> bytes = picture_fixtures::read("pictures/interlaced.gif");
  ui::gif_picture picture;
  ASSERT_EQ(ui::gif_to_dib(bytes.data(), bytes.size(), picture), gif_result::ok);
  ASSERT_EQ(picture.width, 5);
  ASSERT_EQ(picture.height, 19);
  EXPECT_FALSE(picture.has_transparent);
  EXPECT_EQ(picture.transparent_colour, 0u) << "black when the file declares none";
  const std::vector<std::uint8_t>& d = picture.dib;
  // A 40-byte header, 256 colours of four bytes and 19 rows of 5 pixels padded to 8 bytes give 40
  // + 1024 + 152 = 1216.
  ASSERT_EQ(d.size(), 40u + 256 * 4 + 8 * 19);
  EXPECT_EQ(d[0], 40);
  EXPECT_EQ(d[14], 8) << "bits per pixel";
  // The header fields are little-endian and read bytewise: 256 is stored as 0 at offset 32 and 1
  // at offset 33, so the low byte alone would look like no colours.
  EXPECT_EQ(d[32] | d[33] << 8, 256) << "colours used";
  // The bottom row comes first: row 18 is red 234, green 21.
  const std::uint8_t index = d[40 + 1024];
  // Table entries are stored blue, green, red and a spare byte, hence + 2 for red and + 0 for
  // blue. The index was taken from the first byte after the table, the left pixel of the bottom
  // row.
  EXPECT_EQ(rgb(d[40 + 4 * index + 2], d[40 + 4 * index + 1], d[40 + 4 * index]), rgb(18 * 13, 255 - 18 * 13, 40));
}

// Pixels are encoded by the fixture and must come back unchanged. A failure may therefore lie in
// either the encoder or the decoder; the tests with real files check the decoder independently of
// it.
TEST(GifDecoder, EveryCodeSizeGrowsTo12BitsAndClears) {
  // The fixed seed gives the same pixels on every run, so a failure can be repeated.
  std::mt19937 random(15);
  for (int code_size = 2; code_size <= 9; ++code_size) {
    // With false the encoder sends no clear code when the table is full, and the decoder must go
    // on with 12-bit codes and add no entries beyond 4095.
    for (bool clear_when_full : {true, false}) {
      SCOPED_TRACE("code size " + std::to_string(code_size) + (clear_when_full ? " clearing" : " full table"));
      const int w = 97, h = 83;  // long enough to fill the table several times
      // Pixels are single bytes, so code size 9 still uses only 256 colours although its literals
      // could go up to 511.
      const int colours = code_size > 8 ? 256 : 1 << code_size;
      std::vector<std::uint8_t> pixels(std::size_t(w) * h);
      for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = std::uint8_t((i % 7 == 0 ? random() : i / 5) % colours);  // runs and noise
      std::vector<std::uint8_t> lzw = lzw_encode(pixels, code_size, clear_when_full);
      // The rows are 100 bytes apart for 97 pixels, which leaves three bytes of padding each; the
      // 0xEE fill makes a write into them visible.
      std::vector<std::uint8_t> out(std::size_t(100) * h, 0xEE);
      CGifDecoder decoder;
      ASSERT_EQ(decoder.decode(code_size, lzw.data(), lzw.size(), w, h, false, out.data(), 100), gif_result::ok);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) ASSERT_EQ(out[std::size_t(y) * 100 + x], pixels[std::size_t(y) * w + x]) << x << "," << y;
      // Byte 597 is the first one after the 97 pixels of row 5.
      EXPECT_EQ(out[100 * 5 + 97], 0xEE) << "the padding of a row is not written";
    }
  }
}

TEST(GifDecoder, InterlacedRowsReturnToTheirPlaces) {
  // The heights lie around the points where a pass gains its first row: with 4 rows the second
  // pass, which starts at row 4, is empty, and with 5 it has one. Empty passes must be skipped
  // without using up data.
  for (int h : {1, 2, 3, 4, 5, 8, 9, 19}) {
    std::vector<std::uint8_t> data_order;
    // These are the starts and steps of the four GIF passes. For height 5 the rows arrive as 0, 4,
    // 2, 1, 3.
    const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
      for (int y = start[pass]; y < h; y += step[pass]) data_order.insert(data_order.end(), 3, std::uint8_t(y));
    // Each pixel holds its row number, at most 18, which fits the 32 literals of code size 5.
    std::vector<std::uint8_t> lzw = lzw_encode(data_order, 5);
    std::vector<std::uint8_t> out(std::size_t(4) * h, 0xEE);
    CGifDecoder decoder;
    ASSERT_EQ(decoder.decode(5, lzw.data(), lzw.size(), 3, h, true, out.data(), 4), gif_result::ok);
    for (int y = 0; y < h; ++y) EXPECT_EQ(out[std::size_t(y) * 4], y) << "height " << h;
  }
}

TEST(GifDecoder, ShortDataLeavesTheRestBlackAndBadCodesFail) {
  std::vector<std::uint8_t> pixels(40, 3);
  std::vector<std::uint8_t> lzw = lzw_encode(pixels, 2);
  // Codes are at least 3 bits wide, so 16 bits hold five at most. Each can be only one pixel
  // longer than the one before, so no more than 15 of the 40 pixels can come out.
  lzw.resize(2);  // cut inside the data, no end code
  std::vector<std::uint8_t> out(40, 0);
  CGifDecoder decoder;
  EXPECT_EQ(decoder.decode(2, lzw.data(), lzw.size(), 8, 5, false, out.data(), 8), gif_result::ok);
  EXPECT_EQ(out[0], 3);
  EXPECT_EQ(out[39], 0);

  // 3-bit codes, least significant bit first.
  const std::uint8_t undefined[] = {0xCC, 0x01};     // clear, literal 1, then 7: no entry has it yet
  // 0x2C is 101100 in binary: the low three bits give 4, clear, and the next three give 5, end.
  const std::uint8_t clear_then_end[] = {0x2C};      // clear, end
  // 0x34 is 110100 in binary: 4, then 6. Code 6 is the first free one, but directly after a clear
  // there is no previous string to build it from.
  const std::uint8_t first_not_literal[] = {0x34};   // clear, then 6
  // After clear and one literal, code 6 would still be legal as the entry just being formed; 7
  // lies beyond it.
  EXPECT_EQ(decoder.decode(2, undefined, 2, 8, 5, false, out.data(), 8), gif_result::malformed);
  EXPECT_EQ(decoder.decode(2, clear_then_end, 1, 8, 5, false, out.data(), 8), gif_result::ok);
  EXPECT_EQ(decoder.decode(2, first_not_literal, 1, 8, 5, false, out.data(), 8), gif_result::malformed);
  // The accepted sizes are 2 to 9, so 1 and 10 are the nearest values outside on either side.
  for (int bad_size : {0, 1, 10, 12})
    EXPECT_EQ(decoder.decode(bad_size, lzw.data(), lzw.size(), 8, 5, false, out.data(), 8), gif_result::malformed);
  EXPECT_EQ(decoder.decode(2, lzw.data(), lzw.size(), 8, 5, false, nullptr, 8), gif_result::bad_argument);
  // A stride of 7 cannot hold 8 pixels. Like the null output above, this is the caller's mistake
  // and gets its own code, apart from damaged data.
  EXPECT_EQ(decoder.decode(2, lzw.data(), lzw.size(), 8, 5, false, out.data(), 7), gif_result::bad_argument);
}

// Malformed files and the code each gives; every case starts from one valid
// two-colour file and changes it.
struct malformed_case {
  const char* what;
  // The valid file is passed by value, so each lambda may edit and return its own copy.
  std::vector<std::uint8_t> (*make)(std::vector<std::uint8_t>);
  int code;
};

// The 40 pixels of index 1 fill the 8 × 5 image exactly. The offsets below hold only for this size
// of global table, four colours or 12 bytes.
std::vector<std::uint8_t> small_gif() { return gif_file(8, 5, 2, lzw_encode(std::vector<std::uint8_t>(40, 1), 2)); }
// Offsets in small_gif(): screen 6..12, global table 13..24, image at 25.
constexpr std::size_t kImage = 25, kCodeSize = kImage + 10;

TEST(GifReader, MalformedFilesGiveTheirCodes) {
  // Flag byte 0x87 announces 256 colours, or 768 bytes, far more than these files hold. Width and
  // height are two little-endian bytes each from kImage + 5, so clearing the first makes the width
  // 0, while filling all four asks for about 4 GB and is reported as lack of memory.
  const malformed_case cases[] = {
      {"the valid file", [](std::vector<std::uint8_t> g) { return g; }, gif_result::ok},
      {"GIF88a", [](std::vector<std::uint8_t> g) { g[4] = '8'; return g; }, gif_result::malformed},
      {"gif89a", [](std::vector<std::uint8_t> g) { g[0] = 'g'; return g; }, gif_result::malformed},
      {"empty", [](std::vector<std::uint8_t>) { return std::vector<std::uint8_t>(); }, gif_result::malformed},
      {"signature only", [](std::vector<std::uint8_t> g) { g.resize(6); return g; }, gif_result::malformed},
      {"cut in the screen descriptor", [](std::vector<std::uint8_t> g) { g.resize(10); return g; }, gif_result::malformed},
      {"cut in the global table", [](std::vector<std::uint8_t> g) { g.resize(20); return g; }, gif_result::malformed},
      {"a table larger than the file", [](std::vector<std::uint8_t> g) { g[10] = 0x87; return g; }, gif_result::malformed},
      {"no end block", [](std::vector<std::uint8_t> g) { g.pop_back(); return g; }, gif_result::no_more_data},
      {"nothing after the table", [](std::vector<std::uint8_t> g) { g.resize(kImage); return g; }, gif_result::no_more_data},
      {"unknown introducer", [](std::vector<std::uint8_t> g) { g[kImage] = 0x2B; return g; }, gif_result::malformed},
      {"cut in the image descriptor", [](std::vector<std::uint8_t> g) { g.resize(kImage + 5); return g; }, gif_result::malformed},
      {"cut in a local table", [](std::vector<std::uint8_t> g) { g[kImage + 9] = 0x87; g.resize(kImage + 30); return g; }, gif_result::malformed},
      {"cut in the LZW sub-blocks", [](std::vector<std::uint8_t> g) { g.resize(g.size() - 4); return g; }, gif_result::malformed},
      {"code size 1", [](std::vector<std::uint8_t> g) { g[kCodeSize] = 1; return g; }, gif_result::malformed},
      {"code size 12", [](std::vector<std::uint8_t> g) { g[kCodeSize] = 12; return g; }, gif_result::malformed},
      {"zero width", [](std::vector<std::uint8_t> g) { g[kImage + 5] = 0; return g; }, gif_result::malformed},
      {"65535 × 65535 pixels", [](std::vector<std::uint8_t> g) { g[kImage + 5] = g[kImage + 6] = g[kImage + 7] = g[kImage + 8] = 0xFF; return g; }, gif_result::out_of_memory},
      {"graphic control of size 5", [](std::vector<std::uint8_t> g) {
         // Five data bytes and a terminator do follow, so the sub-block chain is intact and only
         // the size, which must be 4, is wrong.
         g.insert(g.begin() + kImage, {0x21, 0xF9, 5, 1, 0, 0, 0, 0, 0}); return g; }, gif_result::malformed},
      {"graphic control cut", [](std::vector<std::uint8_t> g) {
         g.resize(kImage); g.insert(g.end(), {0x21, 0xF9, 4, 1}); return g; }, gif_result::malformed},
      {"plain text of size 11", [](std::vector<std::uint8_t> g) {
         // Plain text needs a first block of 12 bytes; here 11 and a terminator follow, consistent
         // with the wrong size.
         g.insert(g.begin() + kImage, {0x21, 0x01, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}); return g; }, gif_result::malformed},
      {"application block of size 10", [](std::vector<std::uint8_t> g) {
         // An application block must have 11 bytes, eight of identifier and three of code.
         g.insert(g.begin() + kImage, {0x21, 0xFF, 10, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', '1', '2', 0}); return g; }, gif_result::malformed},
      {"comment without its terminator", [](std::vector<std::uint8_t> g) {
         // All three announced bytes are present; what fails is the missing zero-length block.
         g.resize(kImage); g.insert(g.end(), {0x21, 0xFE, 3, 'a', 'b', 'c'}); return g; }, gif_result::malformed},
      {"comment and unknown extension skipped", [](std::vector<std::uint8_t> g) {
         // Unknown labels can be skipped because every extension is a chain of counted blocks
         // ending in 0, here one block with the single byte 9.
         g.insert(g.begin() + kImage, {0x21, 0xFE, 2, 'h', 'i', 0, 0x21, 0x77, 1, 9, 0}); return g; }, gif_result::ok},
      {"extension label missing", [](std::vector<std::uint8_t> g) { g.resize(kImage); g.push_back(0x21); return g; }, gif_result::malformed},
  };
  for (const malformed_case& c : cases) {
    std::vector<std::uint8_t> bytes = c.make(small_gif());
    CGifHeader gif;
    // An empty vector may return a null data pointer, and null gives bad_argument as checked
    // below. The empty string supplies a valid address so that the case reaches malformed.
    const std::uint8_t* start = bytes.empty() ? reinterpret_cast<const std::uint8_t*>("") : bytes.data();
    const std::uint8_t* p = start;
    std::size_t left = bytes.size();
    EXPECT_EQ(gif.read(p, left), c.code) << c.what;
    // The pointer and the count must move together on failure too, so a caller can always tell how
    // far reading got.
    EXPECT_EQ(std::size_t(p - start) + left, bytes.size()) << c.what;
  }
  const std::uint8_t* none = nullptr;
  std::size_t size = 10;
  CGifHeader gif;
  EXPECT_EQ(gif.read(none, size), gif_result::bad_argument);
}

TEST(GifBitmap, FilesWithoutAnImageOrWithDamageGiveTheirCodes) {
  std::vector<std::uint8_t> no_image = small_gif();
  // Cutting at the image and adding the end block 0x3B leaves a complete file that merely has no
  // picture.
  no_image.resize(kImage);
  no_image.push_back(0x3B);
  ui::gif_picture picture;
  EXPECT_EQ(ui::gif_to_dib(no_image.data(), no_image.size(), picture), gif_result::no_image);
  std::vector<std::uint8_t> unended = small_gif();
  unended.pop_back();
  // CGifHeader::read answers no_more_data for the same bytes; gif_to_dib accepts that because the
  // first image is already whole.
  EXPECT_EQ(ui::gif_to_dib(unended.data(), unended.size(), picture), gif_result::ok) << "a missing end block is tolerated";
  EXPECT_EQ(picture.width, 8);
  std::vector<std::uint8_t> cut = small_gif();
  cut.resize(20);
  EXPECT_EQ(ui::gif_to_dib(cut.data(), cut.size(), picture), gif_result::malformed);
  // The picture still held the 8 × 5 bitmap of the call before, so this also shows that a failure
  // does not leave an old bitmap behind.
  EXPECT_TRUE(picture.dib.empty());
  EXPECT_EQ(ui::gif_to_dib(nullptr, 5, picture), gif_result::bad_argument);
}

}  // namespace

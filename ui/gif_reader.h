// The GIF reader: GIF87a and GIF89a files as a header (logical screen and
// global colour table) with a list of blocks (images, plain texts, unknown
// application extensions). Every read is bounded by the remaining length.
// Pure code: it is built natively under the sanitizers and fuzzed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Result codes of the reader (the system error numbers they match).
namespace gif_result {
enum : int {
  ok = 0,
  no_more_data = 5,   // the data ended without the end block
  malformed = 13,     // malformed or truncated data
  out_of_memory = 14,
  no_image = 18,
  bad_argument = 87,
};
}

// Block kinds, as kind() reports them.
namespace gif_kind {
enum : int { plain_text = 1, image = 2, unknown_app = 3, header = 4 };
}

struct gif_colour {
  std::uint8_t red, green, blue;
};

// Values of a graphic control extension; they belong to the next image or
// plain-text block.
struct gif_graphic_control {
  bool present = false;
  std::uint16_t delay = 0;  // hundredths of a second
  std::uint8_t transparent_index = 0;
  std::uint8_t disposal = 0;
  bool user_input = false;
  bool has_transparency = false;
};

// What export() tells about a block; fields that a kind does not have stay 0.
struct gif_export {
  int kind = 0;
  int left = 0, top = 0, width = 0, height = 0;  // image or text grid; screen size for the header
  const std::vector<gif_colour>* colours = nullptr;  // local table of an image, global of the header
  gif_graphic_control control;
};

class CGifControlData {
 public:
  virtual ~CGifControlData() = default;
  // Reads the block's bytes after its introducer (and label), advancing
  // `data` and lowering `remaining` by what was consumed. Returns a result code.
  virtual int read(const std::uint8_t*& data, std::size_t& remaining) = 0;
  virtual int kind() const = 0;
  virtual void export_to(gif_export& out) const = 0;

  gif_graphic_control control;
};

class CGifImage : public CGifControlData {
 public:
  int read(const std::uint8_t*& data, std::size_t& remaining) override;
  int kind() const override { return gif_kind::image; }
  void export_to(gif_export& out) const override;

  std::uint16_t left = 0, top = 0, width = 0, height = 0;
  std::uint8_t flags = 0;  // descriptor's packed byte: 0x80 local table, 0x40 interlaced
  std::vector<gif_colour> local_colours;
  std::size_t stride = 0;            // bytes per row, a multiple of 4
  std::vector<std::uint8_t> pixels;  // height rows of stride bytes, top row first
  std::size_t pixel_budget = 0;      // set by the header before read: the most pixels may take

  bool interlaced() const { return (flags & 0x40) != 0; }
};

class CGifPlainText : public CGifControlData {
 public:
  int read(const std::uint8_t*& data, std::size_t& remaining) override;
  int kind() const override { return gif_kind::plain_text; }
  void export_to(gif_export& out) const override;

  std::uint16_t left = 0, top = 0, width = 0, height = 0;
  std::uint8_t cell_width = 0, cell_height = 0, foreground = 0, background = 0;
  std::vector<std::uint8_t> text;
};

class CGifUnknownAppExt : public CGifControlData {
 public:
  int read(const std::uint8_t*& data, std::size_t& remaining) override;
  int kind() const override { return gif_kind::unknown_app; }
  void export_to(gif_export& out) const override;

  std::uint8_t identifier[11] = {};  // application identifier and authentication code
  std::vector<std::uint8_t> data;    // the sub-blocks' bytes, joined
};

class CGifHeader : public CGifControlData {
 public:
  // Reads a whole GIF file: 0 when it ends with the end block, 5 when the data
  // ends before it (the blocks read so far stay), 13 for a bad signature or
  // malformed or truncated data, 14 when the pictures would need more memory
  // than a picture may take, 87 for a null pointer.
  int read(const std::uint8_t*& data, std::size_t& remaining) override;
  int kind() const override { return gif_kind::header; }
  void export_to(gif_export& out) const override;

  // The first image block, or null.
  const CGifImage* first_image() const;

  std::uint16_t screen_width = 0, screen_height = 0;
  int colour_resolution = 0;  // bits per primary colour, 1-8
  bool sorted = false;
  std::vector<gif_colour> global_colours;
  std::uint8_t background_index = 0;
  std::uint8_t aspect = 0;
  int loop_count = -1;  // NETSCAPE2.0 looping value, -1 when absent
  gif_graphic_control last_control;  // the last graphic control extension read
  std::vector<std::unique_ptr<CGifControlData>> blocks;

  // Limits of the decoded pixels: one image, and all images of a file
  // together (a few kilobytes of LZW data can claim gigabytes).
  static constexpr std::size_t kMaxImageBytes = std::size_t(16) << 20;
  static constexpr std::size_t kMaxPixelBytes = std::size_t(64) << 20;

 private:
  int read_extension(const std::uint8_t*& data, std::size_t& remaining, gif_graphic_control& pending);
  std::size_t pixel_bytes_ = 0;
};

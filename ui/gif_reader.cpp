// Reading the GIF block structure: signature, logical screen, colour tables,
// extensions and images, each bounded by the bytes that remain. The LZW data
// of an image goes to CGifDecoder.
#include "ui/gif_reader.h"

#include <cstring>
#include <new>

#include "ui/byte_reader.h"
#include "ui/gif_decoder.h"

namespace {

using ui::byte_reader;

// Runs a read on a byte_reader and hands the position back to the caller's
// pointer and length, whatever the result.
struct reader_scope {
  // The references stay bound to the caller's variables while r works on its own position, so the
  // caller sees no progress until this scope ends.
  reader_scope(const std::uint8_t*& data, std::size_t& remaining) : data_(data), remaining_(remaining), r(data, remaining) {}
  // Runs on every return path, after the return value has been computed, so an early return for
  // malformed data also reports how far the read came.
  ~reader_scope() {
    data_ = r.position();
    remaining_ = r.remaining();
  }
  const std::uint8_t*& data_;
  std::size_t& remaining_;
  byte_reader r;
};

// Data sub-blocks: a size byte, that many bytes, until a size of 0. Appends
// their bytes to `out` when given. False when the data ends first.
bool read_sub_blocks(byte_reader& r, std::vector<std::uint8_t>* out) {
  // The bytes 02 41 42 00 append 41 42 and end the loop; a lone 00 is a valid empty sequence and
  // appends nothing.
  for (;;) {
    std::uint8_t n = 0;
    const std::uint8_t* bytes = nullptr;
    if (!r.byte(n)) return false;
    if (n == 0) return true;
    if (!r.take(n, bytes)) return false;
    if (out) {
      // Grown by resizing: the same growth as the other byte buffers use.
      const std::size_t used = out->size();
      out->resize(used + n);
      std::memcpy(out->data() + used, bytes, n);
    }
  }
}

// The low three bits of `packed` give the table size: 0 means 2 colours in 6 bytes, 7 means 256
// colours in 768 bytes. All bytes are taken before the table is touched, so a truncated one leaves
// it as it was.
bool read_colour_table(byte_reader& r, std::uint8_t packed, std::vector<gif_colour>& table) {
  std::size_t count = std::size_t(2) << (packed & 7);
  const std::uint8_t* bytes = nullptr;
  if (!r.take(count * 3, bytes)) return false;
  table.clear();
  for (std::size_t i = 0; i < count; ++i) table.push_back({bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]});
  return true;
}

// What every block with a place on the screen exports.
void export_area(gif_export& out, int kind, int left, int top, int width, int height, const gif_graphic_control& c) {
  // Starting from a fresh value leaves `colours` null for kinds that have no table of their own.
  out = gif_export();
  out.kind = kind;
  out.left = left;
  out.top = top;
  out.width = width;
  out.height = height;
  out.control = c;
}

}  // namespace

// Reads the descriptor, the optional local table and the joined LZW data, then decodes into
// `pixels`. `pixel_budget` must be set beforehand: its default of 0 turns away every image.
// `control` is not touched here; the header attaches it afterwards.
int CGifImage::read(const std::uint8_t*& data, std::size_t& remaining) {
  if (!data) return gif_result::bad_argument;
  reader_scope s(data, remaining);
  byte_reader& r = s.r;
  std::uint8_t code_size = 0;
  if (!r.u16(left) || !r.u16(top) || !r.u16(width) || !r.u16(height) || !r.byte(flags)) return gif_result::malformed;
  if ((flags & 0x80) && !read_colour_table(r, flags, local_colours)) return gif_result::malformed;
  if (!r.byte(code_size)) return gif_result::malformed;
  std::vector<std::uint8_t> lzw;
  // The sub-blocks are joined first because a code may straddle the boundary between two of them.
  if (!read_sub_blocks(r, &lzw)) return gif_result::malformed;
  if (width == 0 || height == 0) return gif_result::malformed;

  // Rounds up to a multiple of 4: a width of 5 gives a stride of 8. At the largest size, 65535 by
  // 65535, the product below is 65536 * 65535, which still fits in 32 bits.
  stride = (std::size_t(width) + 3) & ~std::size_t(3);
  // Tested before the allocation, since width and height are mere claims of the file and need not
  // match the amount of LZW data.
  if (stride * height > pixel_budget) return gif_result::out_of_memory;
  try {
    pixels.clear();
    // Resizing from empty sets every byte to 0. The decoder relies on this: it may stop early, and
    // it never writes the padding at the end of a row.
    pixels.resize(stride * height);
  } catch (const std::bad_alloc&) {
    return gif_result::out_of_memory;
  }
  // The decoder carries its tables inside itself, about 16 KB on the stack. It also checks the
  // range of `code_size` and accepts empty LZW data, which leaves the picture all 0.
  CGifDecoder decoder;
  return decoder.decode(code_size, lzw.data(), lzw.size(), width, height, interlaced(), pixels.data(), stride);
}

void CGifImage::export_to(gif_export& out) const {
  export_area(out, kind(), left, top, width, height, control);
  // Null tells the receiver that the image uses the global table. Otherwise the pointer is
  // borrowed and holds only as long as this image does.
  out.colours = (flags & 0x80) ? &local_colours : nullptr;
}

int CGifPlainText::read(const std::uint8_t*& data, std::size_t& remaining) {
  if (!data) return gif_result::bad_argument;
  reader_scope s(data, remaining);
  byte_reader& r = s.r;
  std::uint8_t block_size = 0;
  // The 12 bytes are four 16-bit values for the grid and four single bytes for cell size and
  // colours.
  if (!r.byte(block_size) || block_size != 12) return gif_result::malformed;
  if (!r.u16(left) || !r.u16(top) || !r.u16(width) || !r.u16(height) || !r.byte(cell_width) ||
      !r.byte(cell_height) || !r.byte(foreground) || !r.byte(background))
    return gif_result::malformed;
  return read_sub_blocks(r, &text) ? gif_result::ok : gif_result::malformed;
}

void CGifPlainText::export_to(gif_export& out) const { export_area(out, kind(), left, top, width, height, control); }

int CGifUnknownAppExt::read(const std::uint8_t*& data, std::size_t& remaining) {
  if (!data) return gif_result::bad_argument;
  reader_scope s(data, remaining);
  byte_reader& r = s.r;
  std::uint8_t block_size = 0;
  const std::uint8_t* id = nullptr;
  if (!r.byte(block_size) || block_size != 11 || !r.take(11, id)) return gif_result::malformed;
  std::memcpy(identifier, id, 11);
  // The parameter `data` hides the member of that name, hence `this->data` for the joined bytes.
  return read_sub_blocks(r, &this->data) ? gif_result::ok : gif_result::malformed;
}

void CGifUnknownAppExt::export_to(gif_export& out) const {
  out = gif_export();
  out.kind = kind();
}

// `pending` belongs to the loop in read() and carries a graphic control over to the next image or
// plain text. Application extensions and comments in between leave it alone.
int CGifHeader::read_extension(const std::uint8_t*& data, std::size_t& remaining, gif_graphic_control& pending) {
  if (remaining == 0) return gif_result::malformed;
  const std::uint8_t label = *data++;
  --remaining;
  if (label == 0x01) {  // plain text
    std::unique_ptr<CGifPlainText> text(new (std::nothrow) CGifPlainText);
    if (!text) return gif_result::out_of_memory;
    int rc = text->read(data, remaining);
    if (rc != gif_result::ok) return rc;
    text->control = pending;
    // Cleared once handed over, so that one graphic control applies to one block only.
    pending = gif_graphic_control();
    blocks.push_back(std::move(text));
    return gif_result::ok;
  }
  if (label == 0xFF) {  // application
    std::unique_ptr<CGifUnknownAppExt> app(new (std::nothrow) CGifUnknownAppExt);
    if (!app) return gif_result::out_of_memory;
    int rc = app->read(data, remaining);
    if (rc != gif_result::ok) return rc;
    // The looping data is a 1 followed by a 16-bit count, low byte first: 01 05 00 gives a
    // loop_count of 5. A match is not kept as a block; shorter or different data is stored like
    // any unknown application.
    if (std::memcmp(app->identifier, "NETSCAPE2.0", 11) == 0 && app->data.size() >= 3 && app->data[0] == 1)
      loop_count = app->data[1] | (app->data[2] << 8);
    else
      blocks.push_back(std::move(app));
    return gif_result::ok;
  }
  // Opened only after the two branches above, whose read() calls move `data` themselves; a scope
  // already alive here would put the old position back when it ended.
  reader_scope s(data, remaining);
  byte_reader& r = s.r;
  if (label == 0xF9) {  // graphic control
    std::uint8_t size = 0, packed = 0, index = 0;
    std::uint16_t delay = 0;
    if (!r.byte(size) || size != 4 || !r.byte(packed) || !r.u16(delay) || !r.byte(index)) return gif_result::malformed;
    // A packed byte of 0x09 gives disposal 2, no user input and a transparent colour. Every field
    // is overwritten, so of two controls before one image the later counts.
    pending.present = true;
    pending.disposal = std::uint8_t((packed >> 2) & 7);
    pending.user_input = (packed & 2) != 0;
    pending.has_transparency = (packed & 1) != 0;
    pending.delay = delay;
    pending.transparent_index = index;
    // Kept apart from `pending`, which is cleared on use; export_to() reports this copy for the
    // whole file.
    last_control = pending;
  }
  // Comments and extensions of unknown labels carry nothing the picture needs.
  return read_sub_blocks(r, nullptr) ? gif_result::ok : gif_result::malformed;
}

// Reads the fixed header first, then one block per turn until the end block, the end of the data
// or an error. Blocks and the pixel count are added to, not reset, so one object serves one file.
int CGifHeader::read(const std::uint8_t*& data, std::size_t& remaining) {
  if (!data) return gif_result::bad_argument;
  {
    reader_scope s(data, remaining);
    byte_reader& r = s.r;
    const std::uint8_t* signature = nullptr;
    std::uint8_t packed = 0;
    if (!r.take(6, signature)) return gif_result::malformed;
    if (std::memcmp(signature, "GIF87a", 6) != 0 && std::memcmp(signature, "GIF89a", 6) != 0) return gif_result::malformed;
    if (!r.u16(screen_width) || !r.u16(screen_height) || !r.byte(packed) || !r.byte(background_index) || !r.byte(aspect))
      return gif_result::malformed;
    // A packed byte of 0xF7 gives 8 bits per primary colour, an unsorted table and 256 global
    // colours.
    colour_resolution = ((packed >> 4) & 7) + 1;
    sorted = (packed & 0x08) != 0;
    if ((packed & 0x80) && !read_colour_table(r, packed, global_colours)) return gif_result::malformed;
  }
  gif_graphic_control pending;
  for (;;) {
    // Reached only between blocks, so this code means that every block so far was complete; data
    // that breaks off inside a block is malformed instead.
    if (remaining == 0) return gif_result::no_more_data;
    std::uint8_t introducer = *data++;
    --remaining;
    if (introducer == 0x3B) return gif_result::ok;
    // Stays malformed for an introducer that is neither an extension nor an image.
    int rc = gif_result::malformed;
    if (introducer == 0x21) {
      rc = read_extension(data, remaining, pending);
    } else if (introducer == 0x2C) {
      std::unique_ptr<CGifImage> image(new (std::nothrow) CGifImage);
      if (!image) return gif_result::out_of_memory;
      // The smaller of the per-image limit and what the file has left: after 60 MiB of pixels an
      // image may take 4 MiB. The subtraction cannot wrap, because no image exceeds the budget it
      // was given.
      image->pixel_budget = kMaxPixelBytes - pixel_bytes_ < kMaxImageBytes ? kMaxPixelBytes - pixel_bytes_ : kMaxImageBytes;
      rc = image->read(data, remaining);
      if (rc == gif_result::ok) {
        pixel_bytes_ += image->pixels.size();
        image->control = pending;
        pending = gif_graphic_control();
        blocks.push_back(std::move(image));
      }
    }
    if (rc != gif_result::ok) return rc;
  }
}

void CGifHeader::export_to(gif_export& out) const {
  out = gif_export();
  out.kind = kind();
  out.width = screen_width;
  out.height = screen_height;
  // Not null even without a global table; the vector is then empty.
  out.colours = &global_colours;
  out.control = last_control;
}

// Searches in file order. The block stays owned by `blocks`, so the pointer must not outlive the
// header.
const CGifImage* CGifHeader::first_image() const {
  for (const auto& b : blocks)
    if (b->kind() == gif_kind::image) return static_cast<const CGifImage*>(b.get());
  return nullptr;
}

// Bounds checks of outside bitmaps and the packed 8-bit bitmap of GIF images.
// A bitmap passes only when GDI will find everything it reads inside it.
#include "ui/packed_dib.h"

#include <cstring>

namespace ui {

namespace {

std::uint32_t u32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t u16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
void put32(std::vector<std::uint8_t>& v, std::size_t at, std::uint32_t x) {
  for (int i = 0; i < 4; ++i) v[at + i] = std::uint8_t(x >> (8 * i));
}
void put16(std::vector<std::uint8_t>& v, std::size_t at, std::uint16_t x) {
  v[at] = std::uint8_t(x);
  v[at + 1] = std::uint8_t(x >> 8);
}

constexpr std::size_t kFileHeader = 14;
constexpr int kMaxSide = 32767;
constexpr std::uint64_t kMaxPixelBytes = std::uint64_t(64) << 20;

}  // namespace

std::size_t dib_stride(int width, int bit_count) { return ((std::size_t(width) * bit_count + 31) / 32) * 4; }

namespace {

// Checks the bitmap whose header is at `header` in `data`; `bits_hint` is
// where a file header says the pixels are (0: right after the colours).
bool check_dib_at(const std::uint8_t* data, std::size_t size, std::size_t header, std::uint64_t bits_hint,
                  dib_layout& out) {
  out = dib_layout();
  if (size < header + 12) return false;
  const std::uint8_t* h = data + header;
  const std::uint32_t header_size = u32(h);
  if (header_size > size - header) return false;
  std::uint32_t compression = 0, used = 0;
  std::int64_t width = 0, height = 0;
  if (header_size == 12) {
    out.core_header = true;
    width = u16(h + 4);
    height = std::int16_t(u16(h + 6));
    out.bit_count = u16(h + 10);
  } else if (header_size == 40 || header_size == 52 || header_size == 56 || header_size == 108 || header_size == 124) {
    width = std::int32_t(u32(h + 4));
    height = std::int32_t(u32(h + 8));
    out.bit_count = u16(h + 14);
    compression = u32(h + 16);
    used = u32(h + 32);
  } else {
    return false;
  }
  const int bpp = out.bit_count;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
  // Run-length and embedded JPEG/PNG data would be expanded by GDI without a
  // bound we can check here; bit fields are plain pixels with masks.
  if (compression != 0 && !(compression == 3 && (bpp == 16 || bpp == 32))) return false;
  if (width <= 0 || width > kMaxSide || height == 0 || height > kMaxSide || height < -kMaxSide) return false;

  std::uint64_t colours = used;
  if (bpp <= 8 && (colours == 0 || colours > (1u << bpp))) colours = 1u << bpp;
  if (bpp > 8 && colours > 256) return false;
  const std::uint64_t entry = out.core_header ? 3 : 4;
  const std::uint64_t masks = (compression == 3 && header_size == 40) ? 12 : 0;
  const std::uint64_t table_end = header + header_size + masks + colours * entry;
  const std::uint64_t rows = std::uint64_t(height < 0 ? -height : height);
  const std::uint64_t pixel_bytes = dib_stride(int(width), bpp) * rows;
  if (table_end > size || pixel_bytes > kMaxPixelBytes) return false;
  const std::uint64_t bits = bits_hint < table_end ? table_end : bits_hint;
  if (bits > size || pixel_bytes > size - bits) return false;

  out.header_offset = header;
  out.bits_offset = std::size_t(bits);
  out.width = int(width);
  out.height = int(height);
  out.colour_count = int(colours);
  return true;
}

}  // namespace

bool check_bmp_file(const std::uint8_t* data, std::size_t size, dib_layout& out) {
  out = dib_layout();
  if (!data || size < kFileHeader || data[0] != 'B' || data[1] != 'M') return false;
  // The file header's offset of the pixels counts when it names a place
  // after the colour table; otherwise the pixels follow the table.
  return check_dib_at(data, size, kFileHeader, u32(data + 10), out);
}

bool check_packed_dib(const std::uint8_t* data, std::size_t size, dib_layout& out) {
  out = dib_layout();
  return data && check_dib_at(data, size, 0, 0, out);
}

std::vector<gif_colour> dib_colours(const std::uint8_t* data, const dib_layout& layout) {
  std::vector<gif_colour> table;
  const std::uint8_t* h = data + layout.header_offset;
  const std::size_t header_size = u32(h);
  const std::size_t entry = layout.core_header ? 3 : 4;
  const std::uint8_t* c = h + header_size;
  for (int i = 0; i < layout.colour_count; ++i, c += entry) table.push_back({c[2], c[1], c[0]});
  return table;
}

std::vector<std::uint8_t> make_8bit_dib(int width, int height, const std::vector<gif_colour>& colours,
                                        const std::uint8_t* rows, std::size_t stride) {
  // Always 256 entries (black past the table): a pixel index beyond the
  // table then still names an entry inside the bitmap.
  const std::size_t count = 256;
  const std::size_t out_stride = dib_stride(width, 8);
  const std::size_t bits = 40 + 4 * count;
  std::vector<std::uint8_t> dib(bits + out_stride * std::size_t(height), 0);
  put32(dib, 0, 40);
  put32(dib, 4, std::uint32_t(width));
  put32(dib, 8, std::uint32_t(height));
  put16(dib, 12, 1);
  put16(dib, 14, 8);
  put32(dib, 20, std::uint32_t(out_stride * std::size_t(height)));
  put32(dib, 32, std::uint32_t(count));
  for (std::size_t i = 0; i < count; ++i) {
    gif_colour c = {0, 0, 0};
    if (colours.empty()) c = {std::uint8_t(i), std::uint8_t(i), std::uint8_t(i)};
    else if (i < colours.size()) c = colours[i];
    dib[40 + 4 * i] = c.blue;
    dib[41 + 4 * i] = c.green;
    dib[42 + 4 * i] = c.red;
  }
  // Bottom-up: the picture's last row is stored first.
  const std::size_t copy = std::size_t(width) < stride ? std::size_t(width) : stride;
  for (int y = 0; y < height; ++y)
    std::memcpy(&dib[bits + out_stride * std::size_t(height - 1 - y)], rows + stride * std::size_t(y), copy);
  return dib;
}

}  // namespace ui

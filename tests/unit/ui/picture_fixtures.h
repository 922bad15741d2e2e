// The picture fixtures of the ui tests (tests/fixtures/pictures, made by its
// make_gifs.sh with ImageMagick), read whole in the native and the Windows
// build alike, and a small LZW encoder that makes GIF data of any code size.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace picture_fixtures {

// tests/fixtures/<relative>; empty when the file cannot be read.
inline std::vector<std::uint8_t> read(const char* relative) {
  std::string path;
  for (const wchar_t* p = LK_SOURCE_DIR; *p; ++p) path += char(*p);
  path += "/tests/fixtures/";
  path += relative;
  std::vector<std::uint8_t> bytes;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    std::uint8_t buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(f);
  }
  return bytes;
}

// LZW data as a GIF encoder writes it (without sub-blocks). With
// `clear_when_full` a clear code follows when the table reaches 4096
// entries; without it the table stays full and codes stay 12 bits wide.
inline std::vector<std::uint8_t> lzw_encode(const std::vector<std::uint8_t>& pixels, int min_code_size,
                                            bool clear_when_full = true) {
  std::vector<std::uint8_t> out;
  std::uint32_t buffer = 0;
  int count = 0;
  auto put = [&](int code, int bits) {
    buffer |= std::uint32_t(code) << count;
    count += bits;
    while (count >= 8) {
      out.push_back(std::uint8_t(buffer));
      buffer >>= 8;
      count -= 8;
    }
  };
  const int clear = 1 << min_code_size, end = clear + 1;
  std::vector<int> table(4096 * 256, -1);  // (prefix code, byte) -> code
  int bits = min_code_size + 1, next = clear + 2;
  put(clear, bits);
  int prefix = -1;
  for (std::uint8_t px : pixels) {
    if (prefix < 0) {
      prefix = px;
      continue;
    }
    int& slot = table[std::size_t(prefix) * 256 + px];
    if (slot >= 0) {
      prefix = slot;
      continue;
    }
    put(prefix, bits);
    if (next < 4096) {
      slot = next++;
      if (next > (1 << bits) && bits < 12) ++bits;
    } else if (clear_when_full) {
      put(clear, bits);
      std::fill(table.begin(), table.end(), -1);
      bits = min_code_size + 1;
      next = clear + 2;
    }
    prefix = px;
  }
  if (prefix >= 0) put(prefix, bits);
  put(end, bits);
  if (count > 0) out.push_back(std::uint8_t(buffer));
  return out;
}

// A GIF89a file of one `width` × `height` image with a global table of
// 2^min_code_size grey entries (at most 256) and the given LZW data.
inline std::vector<std::uint8_t> gif_file(int width, int height, int min_code_size, const std::vector<std::uint8_t>& lzw,
                                          bool interlaced = false) {
  const int table_bits = min_code_size > 8 ? 8 : min_code_size;
  std::vector<std::uint8_t> g = {'G', 'I', 'F', '8', '9', 'a', std::uint8_t(width), std::uint8_t(width >> 8),
                                 std::uint8_t(height), std::uint8_t(height >> 8), std::uint8_t(0x80 | (table_bits - 1)), 0, 0};
  for (int i = 0; i < (1 << table_bits); ++i) g.insert(g.end(), {std::uint8_t(i), std::uint8_t(i), std::uint8_t(i)});
  g.insert(g.end(), {0x2C, 0, 0, 0, 0, std::uint8_t(width), std::uint8_t(width >> 8), std::uint8_t(height),
                     std::uint8_t(height >> 8), std::uint8_t(interlaced ? 0x40 : 0), std::uint8_t(min_code_size)});
  for (std::size_t i = 0; i < lzw.size(); i += 255) {
    std::size_t n = lzw.size() - i < 255 ? lzw.size() - i : 255;
    g.push_back(std::uint8_t(n));
    g.insert(g.end(), lzw.begin() + i, lzw.begin() + i + n);
  }
  g.insert(g.end(), {0, 0x3B});
  return g;
}

}  // namespace picture_fixtures

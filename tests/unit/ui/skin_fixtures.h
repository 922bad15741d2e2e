// Small pictures and skin packages made in the tests: solid 24-bit bitmaps,
// package contents of named entries, and the scrambled package file.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/unit/test_files.h"
#include "ui/skin_package.h"

namespace skin_fixtures {

// A bottom-up 24-bit .bmp of `w` × `h` in one colour, with `dot` (x, y) in a
// second colour when given.
inline std::string solid_bmp(int w, int h, COLORREF colour, int dot_x = -1, int dot_y = -1, COLORREF dot = 0) {
  const int stride = (w * 3 + 3) & ~3;
  std::string f(54 + std::size_t(stride) * h, '\0');
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) f[at + i] = char(v >> (8 * i));
  };
  f[0] = 'B';
  f[1] = 'M';
  put32(2, std::uint32_t(f.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, std::uint32_t(w));
  put32(22, std::uint32_t(h));
  f[26] = 1;
  f[28] = 24;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const COLORREF c = (x == dot_x && y == dot_y) ? dot : colour;
      char* p = &f[54 + std::size_t(stride) * (h - 1 - y) + 3 * x];
      p[0] = char(GetBValue(c));
      p[1] = char(GetGValue(c));
      p[2] = char(GetRValue(c));
    }
  return f;
}

inline std::string package_content(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string out;
  for (const auto& e : entries) out += e.first + '\0' + std::to_string(e.second.size()) + '\0' + e.second;
  return out;
}

// Writes the scrambled package; false when the file cannot be written.
inline bool write_package(const stringx& path, const std::string& content) {
  std::vector<std::uint8_t> bytes(content.begin(), content.end());
  ui::scramble_bytes(bytes.data(), bytes.size(), ui::skin_key(), ui::scramble_direction::encode);
  return test_files::write_bytes(path, std::string(bytes.begin(), bytes.end()));
}

}  // namespace skin_fixtures

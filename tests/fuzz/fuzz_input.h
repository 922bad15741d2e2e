// Shared by the fuzz targets: turning raw bytes into the inputs the
// launcher's readers take, so that every target reads its bytes one way.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "foundation/stringx.h"

namespace fuzz {

// UTF-16 text from bytes: little-endian pairs (an odd last byte is dropped),
// or one code unit per byte, so that short ASCII-like inputs reach a
// grammar quickly and dictionaries apply as written.
inline stringx wide_text(const std::uint8_t* data, std::size_t size, bool pairs) {
  stringx text;
  if (pairs) {
    for (std::size_t i = 0; i + 1 < size; i += 2) text.push_back(wchar_t(data[i] | (data[i + 1] << 8)));
  } else {
    for (std::size_t i = 0; i < size; ++i) text.push_back(wchar_t(data[i]));
  }
  return text;
}

// A broken promise of the code under test: named on stderr, then a crash
// that libFuzzer records with its input.
inline void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

}  // namespace fuzz

// CGifDecoder: the LZW decompression of one GIF image into 8-bit rows padded
// to 4 bytes, with interlaced row order undone. Pure code, no system calls.
#pragma once
#include <cstddef>
#include <cstdint>

class CGifDecoder {
 public:
  // Decodes `size` bytes of LZW data (the image's sub-blocks joined) with the
  // minimum code size `min_code_size` (2-9) into `pixels`, which holds
  // `height` rows of `stride` bytes of which the first `width` are written.
  // Returns 0, 13 for an invalid code size or code, 87 for a bad argument.
  // Data that ends before every pixel is written leaves the rest at 0, as
  // many encoders end their last image that way.
  int decode(int min_code_size, const std::uint8_t* data, std::size_t size, int width, int height, bool interlaced,
             std::uint8_t* pixels, std::size_t stride);

 private:
  static constexpr int kMaxCodes = 4096;  // 12-bit codes
  std::uint16_t prefix_[kMaxCodes];
  std::uint8_t suffix_[kMaxCodes];
  std::uint8_t stack_[kMaxCodes + 1];
};

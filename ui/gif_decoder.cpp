// LZW decoding of GIF image data: variable-width codes from 3 to 12 bits read
// least significant bit first, a clear code that resets the table and an end
// code that stops; a code that names no entry yet is malformed data.
#include "ui/gif_decoder.h"

#include "ui/gif_reader.h"

namespace {

// Row order of an interlaced image: four passes, every 8th row from 0, every
// 8th from 4, every 4th from 2, every 2nd from 1.
class row_order {
 public:
  row_order(int height, bool interlaced) : height_(height), interlaced_(interlaced) {}
  // The picture row of the n-th row in the data, or -1 past the last.
  int next() {
    if (!interlaced_) return produced_ < height_ ? produced_++ : -1;
    static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
    while (pass_ < 4) {
      int row = start[pass_] + step[pass_] * index_;
      if (row < height_) {
        ++index_;
        return row;
      }
      ++pass_;
      index_ = 0;
    }
    return -1;
  }

 private:
  int height_;
  bool interlaced_;
  int produced_ = 0;
  int pass_ = 0;
  int index_ = 0;
};

class code_reader {
 public:
  code_reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  // The next code of `bits` bits, or -1 when the data is used up.
  int read(int bits) {
    while (count_ < bits) {
      if (pos_ >= size_) return -1;
      buffer_ |= std::uint32_t(data_[pos_++]) << count_;
      count_ += 8;
    }
    int code = int(buffer_ & ((1u << bits) - 1));
    buffer_ >>= bits;
    count_ -= bits;
    return code;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
  std::uint32_t buffer_ = 0;
  int count_ = 0;
};

}  // namespace

int CGifDecoder::decode(int min_code_size, const std::uint8_t* data, std::size_t size, int width, int height,
                        bool interlaced, std::uint8_t* pixels, std::size_t stride) {
  if ((!data && size) || !pixels || width <= 0 || height <= 0 || stride < std::size_t(width)) return gif_result::bad_argument;
  if (min_code_size < 2 || min_code_size > 9) return gif_result::malformed;
  const int clear = 1 << min_code_size, end = clear + 1;
  int bits = min_code_size + 1, next = clear + 2, previous = -1;
  std::uint8_t first = 0;
  for (int c = 0; c < clear; ++c) {
    prefix_[c] = 0;
    suffix_[c] = std::uint8_t(c);  // literal codes above 255 keep their low byte
  }

  row_order rows(height, interlaced);
  int row = rows.next(), column = 0;
  std::uint8_t* out = pixels + std::size_t(row) * stride;
  code_reader codes(data, size);
  while (row >= 0) {
    int code = codes.read(bits);
    if (code < 0 || code == end) break;
    if (code == clear) {
      bits = min_code_size + 1;
      next = clear + 2;
      previous = -1;
      continue;
    }
    int depth = 0, walk = code;
    if (previous < 0) {
      if (code >= clear) return gif_result::malformed;  // the first code must be a literal
    } else if (code == next && next < kMaxCodes) {
      stack_[depth++] = first;  // the entry being defined: previous string + its first byte
      walk = previous;
    } else if (code >= next) {
      return gif_result::malformed;
    }
    while (walk >= clear) {
      stack_[depth++] = suffix_[walk];
      walk = prefix_[walk];
    }
    stack_[depth++] = suffix_[walk];
    first = suffix_[walk];
    if (previous >= 0 && next < kMaxCodes) {
      prefix_[next] = std::uint16_t(previous);
      suffix_[next] = first;
      ++next;
      if (next == (1 << bits) && bits < 12) ++bits;
    }
    previous = code;
    while (depth > 0 && row >= 0) {
      out[column++] = stack_[--depth];
      if (column == width) {
        column = 0;
        row = rows.next();
        if (row >= 0) out = pixels + std::size_t(row) * stride;
      }
    }
  }
  return gif_result::ok;
}

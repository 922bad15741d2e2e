// A cursor over bytes that come from outside (GIF files, skin packages): every
// read checks the remaining length first and fails without moving when the
// data ends early, so a parser built on it never reads past its input.
#pragma once
#include <cstddef>
#include <cstdint>

namespace ui {

class byte_reader {
 public:
  byte_reader(const std::uint8_t* data, std::size_t size) : p_(data), left_(data ? size : 0) {}

  std::size_t remaining() const { return left_; }
  const std::uint8_t* position() const { return p_; }
  bool at_end() const { return left_ == 0; }

  // Each returns false (and consumes nothing) when too few bytes remain.
  bool byte(std::uint8_t& out) {
    if (left_ < 1) return false;
    out = *p_++;
    --left_;
    return true;
  }
  bool u16(std::uint16_t& out) {  // little-endian, as GIF stores its numbers
    if (left_ < 2) return false;
    out = std::uint16_t(p_[0] | (p_[1] << 8));
    p_ += 2;
    left_ -= 2;
    return true;
  }
  bool take(std::size_t n, const std::uint8_t*& out) {
    if (left_ < n) return false;
    out = p_;
    p_ += n;
    left_ -= n;
    return true;
  }
  bool skip(std::size_t n) {
    const std::uint8_t* ignored;
    return take(n, ignored);
  }

 private:
  const std::uint8_t* p_;
  std::size_t left_;
};

}  // namespace ui

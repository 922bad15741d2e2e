// The trace file's record format: a 4-byte little-endian length, then the
// payload scrambled byte by byte. Shared by the launcher's writer and the
// trace decoder of the package tool, so it is pure, header-only C++.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lk {
namespace trace_format {

// The scrambling constants. Every writer and reader of trace files uses
// these; changing one makes every existing trace unreadable.
constexpr unsigned scramble_modulus = 241;     // M: index step, below 256
constexpr unsigned scramble_rotation = 3;      // R: left rotation, 1..7
constexpr std::uint8_t scramble_key = 0xA5;    // K: final XOR
constexpr std::size_t max_payload = 16384;     // longer texts are cut here
constexpr std::size_t length_field_size = 4;

inline std::uint8_t rotate_left(std::uint8_t b, unsigned r) { return std::uint8_t((b << r) | (b >> (8 - r))); }
inline std::uint8_t rotate_right(std::uint8_t b, unsigned r) { return std::uint8_t((b >> r) | (b << (8 - r))); }

// Byte i of a payload (i counts from 0 in every record).
inline std::uint8_t scramble_byte(std::uint8_t b, std::size_t i) {
  std::uint8_t added = std::uint8_t(b + i % scramble_modulus);
  return std::uint8_t(rotate_left(added, scramble_rotation) ^ scramble_key);
}
inline std::uint8_t unscramble_byte(std::uint8_t b, std::size_t i) {
  std::uint8_t added = rotate_right(std::uint8_t(b ^ scramble_key), scramble_rotation);
  return std::uint8_t(added - i % scramble_modulus);
}

// The whole record for a payload in clear: length field and scrambled bytes.
// A payload longer than max_payload is cut to max_payload bytes.
inline std::vector<std::uint8_t> encode_record(const void* payload, std::size_t n) {
  if (n > max_payload) n = max_payload;
  std::vector<std::uint8_t> out(length_field_size + n);
  for (std::size_t k = 0; k < length_field_size; ++k) out[k] = std::uint8_t((n >> (8 * k)) & 0xFF);
  const std::uint8_t* in = static_cast<const std::uint8_t*>(payload);
  for (std::size_t i = 0; i < n; ++i) out[length_field_size + i] = scramble_byte(in[i], i);
  return out;
}

// One record read back: where it starts in the file and its payload in clear.
struct record {
  std::size_t offset = 0;
  std::string payload;
};

enum class read_status { ok, end, truncated, corrupt };

// Reads the records of a trace file held in memory, in file order. After a
// truncated or corrupt record it stops and error() says what and where.
class record_reader {
 public:
  record_reader(const void* data, std::size_t size) : data_(static_cast<const std::uint8_t*>(data)), size_(size) {}

  read_status next(record& out) {
    if (status_ != read_status::ok) return status_;
    if (pos_ == size_) return status_ = read_status::end;
    std::size_t left = size_ - pos_;
    if (left < length_field_size) return fail(read_status::truncated, "length field cut short (" + std::to_string(left) + " of 4 bytes)");
    std::uint32_t n = 0;
    for (std::size_t k = 0; k < length_field_size; ++k) n |= std::uint32_t(data_[pos_ + k]) << (8 * k);
    if (n > max_payload) return fail(read_status::corrupt, "length " + std::to_string(n) + " exceeds the record limit of 16384 bytes");
    left -= length_field_size;
    if (n > left) return fail(read_status::truncated, "payload cut short (" + std::to_string(left) + " of " + std::to_string(n) + " bytes)");
    out.offset = pos_;
    out.payload.resize(n);
    const std::uint8_t* p = data_ + pos_ + length_field_size;
    for (std::size_t i = 0; i < n; ++i) out.payload[i] = char(unscramble_byte(p[i], i));
    pos_ += length_field_size + n;
    return read_status::ok;
  }

  // Offset of the next record to read, or of the bad one after an error.
  std::size_t offset() const { return pos_; }
  // "record at offset N: ..." after truncated or corrupt; empty otherwise.
  const std::string& error() const { return error_; }

 private:
  read_status fail(read_status s, const std::string& why) {
    error_ = "record at offset " + std::to_string(pos_) + ": " + why;
    return status_ = s;
  }

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
  read_status status_ = read_status::ok;
  std::string error_;
};

// The logical text of a trace: every complete record's payload joined in
// file order. Returns false when the file is truncated or corrupt; text then
// holds everything before the bad record and error says where it is.
inline bool decode_text(const void* data, std::size_t size, std::string& text, std::string& error) {
  record_reader reader(data, size);
  record r;
  read_status s;
  while ((s = reader.next(r)) == read_status::ok) text += r.payload;
  error = reader.error();
  return s == read_status::end;
}

}  // namespace trace_format
}  // namespace lk

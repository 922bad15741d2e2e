// Version resource blocks built by hand for the tests of their reader: a
// node is its length, value length, type, UTF-16 key, DWORD-aligned value
// and DWORD-aligned children.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace version_test {

typedef std::vector<std::uint8_t> bytes;

inline void put16(bytes& b, unsigned v) {
  b.push_back(std::uint8_t(v & 0xFF));
  b.push_back(std::uint8_t(v >> 8));
}
inline void align(bytes& b) {
  while (b.size() % 4) b.push_back(0);
}

// type 1: value is text (value_length counts its units with the
// terminator); type 0: value is binary (value_length counts bytes).
inline bytes node(const std::u16string& key, unsigned type, const bytes& value, unsigned value_length,
                  const std::vector<bytes>& children = {}) {
  bytes b(6, 0);
  for (char16_t c : key) put16(b, c);
  put16(b, 0);
  align(b);
  b.insert(b.end(), value.begin(), value.end());
  for (const bytes& c : children) {
    align(b);
    b.insert(b.end(), c.begin(), c.end());
  }
  b[0] = std::uint8_t(b.size() & 0xFF);
  b[1] = std::uint8_t(b.size() >> 8);
  b[2] = std::uint8_t(value_length & 0xFF);
  b[3] = std::uint8_t(value_length >> 8);
  b[4] = std::uint8_t(type);
  return b;
}

inline bytes text(const std::u16string& s) {
  bytes b;
  for (char16_t c : s) put16(b, c);
  put16(b, 0);
  return b;
}

inline bytes string_node(const std::u16string& key, const std::u16string& value) {
  return node(key, 1, text(value), unsigned(value.size() + 1));
}

// A block with fixed information (file version 7.1.0.42), two
// translations and a string table for the first of them.
inline bytes sample_block() {
  bytes fixed(52, 0);
  const std::uint32_t words[] = {0xFEEF04BD, 0x00010000, 0x00070001, 0x0000002A};
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 4; ++k) fixed[std::size_t(i * 4 + k)] = std::uint8_t(words[i] >> (8 * k));
  bytes translations = {0x09, 0x04, 0xB0, 0x04, 0x07, 0x04, 0xB0, 0x04};
  bytes table = node(u"040904B0", 1, {}, 0,
                     {string_node(u"ProductName", u"Larkspan"), string_node(u"FileDescription", u"Probe")});
  bytes strings = node(u"StringFileInfo", 1, {}, 0, {table});
  bytes vars = node(u"VarFileInfo", 1, {}, 0, {node(u"Translation", 0, translations, 8)});
  return node(u"VS_VERSION_INFO", 0, fixed, 52, {strings, vars});
}

}  // namespace version_test

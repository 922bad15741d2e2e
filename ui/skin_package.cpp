// Scrambling and entry reading of skin packages. The transform is a nibble
// swap, a complement and a repeating XOR key; entries are read strictly in
// order with every length checked against what remains.
#include "ui/skin_package.h"

namespace ui {

// Turns package bytes from scrambled to plain and back, and splits plain content into named
// entries. skin_key_stream mixes a key text with a constant, scramble_bytes applies the result in
// place, and read_skin_entries walks the content from offset 0. Decoding must come first, because
// the reader looks for NUL bytes and digits. The entries point into the caller's buffer, so it has
// to outlive them.
const char kSkinKeyText[] = "LkSkin#8";

namespace {

std::uint8_t swap_halves(std::uint8_t b) { return std::uint8_t((b << 4) | (b >> 4)); }

}  // namespace

std::vector<std::uint8_t> skin_key_stream(const char* key_text, std::size_t length, std::uint32_t constant) {
  std::vector<std::uint8_t> key(length);
  // The cast keeps only the low byte of the shifted constant, so no mask is needed: i = 5 shifts
  // 0x4C6B5370 by 8 and uses 0x53.
  for (std::size_t i = 0; i < length; ++i) key[i] = std::uint8_t(key_text[i] ^ (constant >> (8 * (i % 4))));
  return key;
}

const std::vector<std::uint8_t>& skin_key() {
  static const std::vector<std::uint8_t> key = skin_key_stream(kSkinKeyText, 8, kSkinKeyConstant);
  return key;
}

void scramble_bytes(std::uint8_t* data, std::size_t size, const std::vector<std::uint8_t>& key,
                    scramble_direction direction) {
  // An empty key would make the modulo below divide by zero.
  if (key.empty()) return;
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t k = key[i % key.size()];
    // Decoding runs the encoding steps backwards, so the swap comes first here and last there.
    // With key byte 0x3C, 0x41 encodes as complement 0xBE, XOR 0x82, swap 0x28; decoding swaps to
    // 0x82, complements to 0x7D and XORs back to 0x41.
    if (direction == scramble_direction::decode)
      data[i] = std::uint8_t(~swap_halves(data[i]) ^ k);
    else
      data[i] = swap_halves(std::uint8_t(~data[i] ^ k));
  }
}

const char* describe(skin_package_error error) {
  switch (error) {
    case skin_package_error::none: return "no error";
    case skin_package_error::empty_name: return "an entry has an empty name";
    case skin_package_error::name_too_long: return "an entry name is longer than 259 characters";
    case skin_package_error::name_not_ended: return "an entry name is not ended by a NUL byte";
    case skin_package_error::bad_size: return "an entry size is not a decimal number of at most 10 digits";
    case skin_package_error::size_not_ended: return "an entry size is not ended by a NUL byte";
    case skin_package_error::size_past_end: return "an entry's data reaches past the end of the package";
  }
  return "unknown error";
}

skin_package_error read_skin_entries(const std::uint8_t* content, std::size_t size, std::vector<skin_entry>& entries,
                                     std::size_t* at) {
  std::size_t pos = 0;
  while (pos < size) {
    if (at) *at = pos;
    // Name: up to its NUL, at most 259 characters.
    std::size_t end = pos;
    while (end < size && content[end] != 0 && end - pos <= kMaxSkinEntryName) ++end;
    if (end == pos) return skin_package_error::empty_name;
    if (end - pos > kMaxSkinEntryName) return skin_package_error::name_too_long;
    if (end == size) return skin_package_error::name_not_ended;
    skin_entry entry;
    entry.name.text = reinterpret_cast<const char*>(content + pos);
    entry.name.size = end - pos;
    // Size: 1-10 decimal digits, then NUL.
    std::size_t digits = end + 1;
    std::uint64_t length = 0;
    std::size_t n = digits;
    while (n < size && content[n] >= '0' && content[n] <= '9' && n - digits < 10) length = length * 10 + (content[n++] - '0');
    if (n == digits || (n < size && content[n] >= '0' && content[n] <= '9')) return skin_package_error::bad_size;
    if (n == size) return skin_package_error::size_not_ended;
    if (content[n] != 0) return skin_package_error::bad_size;
    const std::size_t data = n + 1;
    if (length > size - data) return skin_package_error::size_past_end;
    entry.data = content + data;
    entry.size = std::size_t(length);
    entries.push_back(entry);
    pos = data + std::size_t(length);
  }
  if (at) *at = size;
  return skin_package_error::none;
}

bool same_entry_name(const char* a, const char* b) {
  for (;; ++a, ++b) {
    char x = *a, y = *b;
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
    if (!x) return true;
  }
}

}  // namespace ui

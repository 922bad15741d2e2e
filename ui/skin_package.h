// The skin package format: the byte scrambling of the whole file and the
// entries of its content (name NUL, decimal size NUL, data), shared by the
// launcher and the package tool. Pure code; a bad package is a clear
// failure, never a read past its content.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ui {

// The key the launcher and the package tool agree on. It only keeps a
// package from reading as plain text; it protects nothing.
extern const char kSkinKeyText[];   // 8 characters
constexpr std::uint32_t kSkinKeyConstant = 0x4C6B5370;

enum class scramble_direction { decode, encode };

// Byte i of the key text XORed with byte (i mod 4) of `constant`, least
// significant byte first.
std::vector<std::uint8_t> skin_key_stream(const char* key_text, std::size_t length, std::uint32_t constant);

// Transforms the bytes in place with key byte (i mod key length); decoding
// undoes encoding. An empty key leaves the bytes as they are.
void scramble_bytes(std::uint8_t* data, std::size_t size, const std::vector<std::uint8_t>& key,
                    scramble_direction direction);

// The launcher's key stream (kSkinKeyText with kSkinKeyConstant).
const std::vector<std::uint8_t>& skin_key();

// An entry's name: narrow text that ends with its NUL inside the content.
struct skin_entry_name {
  const char* text = "";
  std::size_t size = 0;
  const char* c_str() const { return text; }
};

struct skin_entry {
  skin_entry_name name;                // points into the content
  const std::uint8_t* data = nullptr;  // points into the content
  std::size_t size = 0;
};

enum class skin_package_error {
  none,
  empty_name,       // an entry begins with NUL
  name_too_long,    // more than 259 characters
  name_not_ended,   // no NUL after the name
  bad_size,         // the size is not 1-10 decimal digits
  size_not_ended,   // no NUL after the size
  size_past_end,    // the data would reach past the content
};

// A sentence for the error, for logs and the package tool.
const char* describe(skin_package_error error);

// Reads every entry of the unscrambled content in order. On an error the
// entries read before it stay in `entries` and `at` is the offset of the
// entry that failed.
skin_package_error read_skin_entries(const std::uint8_t* content, std::size_t size, std::vector<skin_entry>& entries,
                                     std::size_t* at = nullptr);

// Entry names compare without regard to the case of A-Z.
bool same_entry_name(const char* a, const char* b);

// The longest entry name: a picture name of skin.ini has at most 259 characters.
constexpr std::size_t kMaxSkinEntryName = 259;

}  // namespace ui

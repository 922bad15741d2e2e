// Parsing of the colour, position and option values of skin.ini.
#include "ui/skin_values.h"

namespace ui {

namespace {

// Whether the `n` characters at `piece` are exactly the ASCII `word`.
bool is_word(const wchar_t* piece, int n, const char* word) {
  int i = 0;
  for (; i < n && word[i]; ++i)
    if (piece[i] != wchar_t(word[i])) return false;
  // The piece has no NUL of its own at n, so both ends are checked: "SCALE" does not match
  // "SCALED".
  return i == n && !word[i];
}

}  // namespace

int read_int(const wchar_t* text) {
  while (*text == L' ' || (*text >= L'\t' && *text <= L'\r')) ++text;
  bool negative = false;
  if (*text == L'-' || *text == L'+') negative = *text++ == L'-';
  // Unsigned arithmetic makes overflow wrap: "4294967297" gives 1.
  std::uint32_t value = 0;
  while (*text >= L'0' && *text <= L'9') value = value * 10 + std::uint32_t(*text++ - L'0');
  return int(negative ? 0u - value : value);
}

void parse_colour(const stringx& text, colour_ref& colour) {
  // For "10,20,30" these are 2 and 5; for "10,20" both are 2, so green and blue both become 20.
  // Each read_int stops by itself at the next ','.
  const int first = text.find(L','), last = text.rfind(L',');
  if (first < 0) return;
  const int red = read_int(text.c_str());
  const int green = read_int(text.c_str() + first + 1);
  const int blue = read_int(text.c_str() + last + 1);
  colour = make_colour(red, green, blue);
}

void parse_position(const stringx& text, int& x, int& y) {
  const int comma = text.find(L',');
  if (comma < 0) return;
  x = read_int(text.c_str());
  y = read_int(text.c_str() + comma + 1);
}

void parse_options(const stringx& text, std::uint32_t& flags) {
  static const struct {
    const char* word;
    std::uint32_t flag;
  } words[] = {
      {"TRANSPARENT", image_flag::transparent}, {"SCALE", image_flag::scaled},
      {"VCENTER", image_flag::vcenter},         {"HCENTER", image_flag::hcenter},
      {"UPPER_LEFT", image_flag::upper_left},   {"UPPER_RIGHT", image_flag::upper_right},
      {"LOWER_LEFT", image_flag::lower_left},   {"LOWER_RIGHT", image_flag::lower_right},
  };
  const int size = text.length();
  // An empty piece, even one at the very end, matches no word. Since end is at least start, each
  // round moves forward. Blanks are not trimmed, so "SCALE, VCENTER" sets only the flag of SCALE.
  for (int start = 0; start <= size;) {
    int end = text.find(L',', start);
    if (end < 0) end = size;
    for (const auto& w : words)
      if (is_word(text.c_str() + start, end - start, w.word)) flags |= w.flag;
    start = end + 1;
  }
}

}  // namespace ui

// Parsing of the colour, position and option values of skin.ini.
#include "ui/skin_values.h"

#include <cstring>

namespace ui {

// Turns the text values of a skin description into numbers, colours and flag bits. The colour and
// position parsers find the commas first, then hand read_int a pointer to the start of each field;
// it stops at the first character that is not a digit, so no field has to be cut out.
int read_int(const char* text) {
  while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
  bool negative = false;
  if (*text == '-' || *text == '+') negative = *text++ == '-';
  std::uint32_t value = 0;
  while (*text >= '0' && *text <= '9') value = value * 10 + std::uint32_t(*text++ - '0');
  // Negating in unsigned arithmetic keeps wrap-around defined, so "-2147483648" yields the
  // smallest int.
  return int(negative ? 0u - value : value);
}

void parse_colour(const std::string& text, colour_ref& colour) {
  const std::size_t first = text.find(','), last = text.rfind(',');
  if (first == std::string::npos) return;
  const int red = read_int(text.c_str());
  const int green = read_int(text.c_str() + first + 1);
  // With "10,20" first equals last, so green and blue both become 20.
  const int blue = read_int(text.c_str() + last + 1);
  colour = make_colour(red, green, blue);
}

void parse_position(const std::string& text, int& x, int& y) {
  const std::size_t comma = text.find(',');
  if (comma == std::string::npos) return;
  x = read_int(text.c_str());
  y = read_int(text.c_str() + comma + 1);
}

void parse_options(const std::string& text, std::uint32_t& flags) {
  static const struct {
    const char* word;
    std::uint32_t flag;
  } words[] = {
      {"TRANSPARENT", image_flag::transparent}, {"SCALE", image_flag::scaled},
      {"VCENTER", image_flag::vcenter},         {"HCENTER", image_flag::hcenter},
      {"UPPER_LEFT", image_flag::upper_left},   {"UPPER_RIGHT", image_flag::upper_right},
      {"LOWER_LEFT", image_flag::lower_left},   {"LOWER_RIGHT", image_flag::lower_right},
  };
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    const std::string piece = text.substr(start, end - start);
    for (const auto& w : words)
      if (piece == w.word) flags |= w.flag;
    // For the last piece end is text.size(), so start passes it and the loop ends.
    start = end + 1;
  }
}

}  // namespace ui

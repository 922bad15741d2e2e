// Parsing of image descriptors. Fields are separated by ';' and all but the
// first are optional; numbers read as the C library's "%d" reads them.
#include "ui/image_descriptor.h"

#include <vector>

namespace ui {

namespace {

std::vector<stringx> split(const stringx& text, wchar_t separator) {
  std::vector<stringx> parts;
  int start = 0;
  for (;;) {
    const int end = text.find(separator, start);
    parts.push_back(text.substr(start, end < 0 ? -1 : end - start));
    if (end < 0) return parts;
    start = end + 1;
  }
}

// "%d": blanks, a sign, at least one digit. False when there is no number.
bool read_number(const stringx& text, int& pos, int& value) {
  while (pos < text.length() && (text[pos] == L' ' || text[pos] == L'\t')) ++pos;
  int p = pos;
  bool negative = false;
  if (p < text.length() && (text[p] == L'-' || text[p] == L'+')) negative = text[p++] == L'-';
  if (p >= text.length() || text[p] < L'0' || text[p] > L'9') return false;
  std::uint32_t v = 0;
  while (p < text.length() && text[p] >= L'0' && text[p] <= L'9') v = v * 10 + std::uint32_t(text[p++] - L'0');
  value = int(negative ? 0u - v : v);
  pos = p;
  return true;
}

// Reads `count` numbers separated by ',' from the start of `text`, as
// "%d,%d[,%d]" does; true only when all were read.
bool read_numbers(const stringx& text, int count, int* values) {
  int pos = 0;
  for (int i = 0; i < count; ++i) {
    if (i > 0) {
      if (pos >= text.length() || text[pos] != L',') return false;
      ++pos;
    }
    if (!read_number(text, pos, values[i])) return false;
  }
  return true;
}

bool read_colour(const stringx& text, colour_ref& colour) {
  int rgb[3];
  if (!read_numbers(text, 3, rgb)) return false;
  colour = make_colour(rgb[0], rgb[1], rgb[2]);
  return true;
}

int read_scale(const stringx& text) {
  int v = 0, pos = 0;
  return read_number(text, pos, v) && v > 0 ? v : 100;
}

}  // namespace

bool parse_image_descriptor(const stringx& text, image_descriptor& out) {
  out = image_descriptor();
  if (text.starts_with(L"@@")) {
    const std::vector<stringx> fields = split(text.substr(2), L';');
    int pos = 0, id = 0;
    if (!read_number(fields[0], pos, id) || id <= 0) return false;
    out.png_resource = true;
    out.resource_id = id;
    if (fields.size() > 1) out.scale = read_scale(fields[1]);
    return true;
  }
  const std::vector<stringx> fields = split(text.starts_with(L"@") ? text.substr(1) : text, L';');
  if (fields[0].empty()) return false;
  if (read_numbers(fields[0], 2, out.ids)) {
    out.numeric = true;
    if (out.ids[0] == 0 && out.ids[1] == 0) return false;
  } else {
    const std::vector<stringx> names = split(fields[0], L',');
    out.names[0] = names[0];
    if (names.size() > 1) out.names[1] = names[1];
    if (out.names[0].empty()) return false;
  }
  if (fields.size() > 1) out.transparent = fields[1] == L"1";
  if (fields.size() > 2) out.border = fields[2] == L"1";
  if (fields.size() > 3) out.has_background = read_colour(fields[3], out.background);
  if (fields.size() > 4) out.has_transparent_colour = read_colour(fields[4], out.transparent_colour);
  if (fields.size() > 5) out.scale = read_scale(fields[5]);
  return true;
}

}  // namespace ui

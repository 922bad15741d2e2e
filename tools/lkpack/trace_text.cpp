// The text forms of a decoded trace.
#include "tools/lkpack/trace_text.h"

#include <cstdio>

namespace lkpack {

// Windows-1252 to UTF-8, for traces written on Western systems.
std::string from_cp1252(const std::string& in) {
  static const unsigned short high[32] = {0x20AC, 0x81,   0x201A, 0x192,  0x201E, 0x2026, 0x2020, 0x2021,
                                          0x2C6,  0x2030, 0x160,  0x2039, 0x152,  0x8D,   0x17D,  0x8F,
                                          0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                          0x2DC,  0x2122, 0x161,  0x203A, 0x153,  0x9D,   0x17E,  0x178};
  std::string out;
  for (unsigned char c : in) {
    unsigned u = c >= 0x80 && c < 0xA0 ? high[c - 0x80] : c;
    if (u < 0x80) {
      out += char(u);
    } else if (u < 0x800) {
      out += char(0xC0 | (u >> 6));
      out += char(0x80 | (u & 0x3F));
    } else {
      out += char(0xE0 | (u >> 12));
      out += char(0x80 | ((u >> 6) & 0x3F));
      out += char(0x80 | (u & 0x3F));
    }
  }
  return out;
}

// CR LF becomes the platform's own line end (stdout is in text mode).
std::string as_lines(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

// One record per line, with its offset and length and every control
// character escaped, for looking into a damaged or interleaved trace.
std::string describe(const lk::trace_format::record& r) {
  std::string line = std::to_string(r.offset) + "\t" + std::to_string(r.payload.size()) + "\t";
  for (unsigned char c : r.payload) {
    if (c == '\r') line += "\\r";
    else if (c == '\n') line += "\\n";
    else if (c == '\t') line += "\\t";
    else if (c == '\\') line += "\\\\";
    else if (c < 0x20 || c == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      line += hex;
    } else {
      line += char(c);
    }
  }
  return line + "\n";
}

}  // namespace lkpack

// The payload writer's core: entries in, the payload table's bytes out, in
// the layout of transfer/payload_format.h. Header-only portable C++ so that
// the package tool and the tests of the extractor share it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "transfer/payload_format.h"

namespace lkpack {

struct payload_entry {
  std::u16string stored_name;  // a compressed name when the data is SZDD
  std::u16string stored_path;  // relative, ending in the final file name
  std::u16string third;        // free text for the build tool, at most 25 characters
  std::vector<std::uint8_t> data;
};

// UTF-8 to UTF-16 (invalid sequences become U+FFFD).
inline std::u16string utf8_to_utf16(const std::string& s) {
  std::u16string out;
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    std::uint32_t cp = 0xFFFD;
    std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len && i + len <= s.size()) {
      cp = len == 1 ? c : c & (0x7F >> len);
      for (std::size_t k = 1; k < len; ++k) {
        unsigned char d = static_cast<unsigned char>(s[i + k]);
        if ((d >> 6) != 2) { cp = 0xFFFD; len = k; break; }
        cp = (cp << 6) | (d & 0x3F);
      }
    } else {
      len = 1;
    }
    i += len;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(char16_t(0xD800 + (cp >> 10)));
      out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(char16_t(cp));
    }
  }
  return out;
}

inline std::string utf16_to_utf8(const std::u16string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    std::uint32_t cp = s[i];
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000)
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[++i] - 0xDC00);
    if (cp < 0x80) out.push_back(char(cp));
    else if (cp < 0x800) { out.push_back(char(0xC0 | (cp >> 6))); out.push_back(char(0x80 | (cp & 0x3F))); }
    else if (cp < 0x10000) { out.push_back(char(0xE0 | (cp >> 12))); out.push_back(char(0x80 | ((cp >> 6) & 0x3F))); out.push_back(char(0x80 | (cp & 0x3F))); }
    else { out.push_back(char(0xF0 | (cp >> 18))); out.push_back(char(0x80 | ((cp >> 12) & 0x3F))); out.push_back(char(0x80 | ((cp >> 6) & 0x3F))); out.push_back(char(0x80 | (cp & 0x3F))); }
  }
  return out;
}

// Data compressed by COMPRESS.EXE or mscompress starts with this signature.
inline bool is_szdd(const std::vector<std::uint8_t>& d) {
  static const std::uint8_t magic[8] = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33};
  if (d.size() < 14) return false;
  for (int i = 0; i < 8; ++i)
    if (d[i] != magic[i]) return false;
  return true;
}

// The expanded name of an SZDD file named like "setup.ex_" (the header keeps
// the replaced character) or "setup.exe_" (mscompress appends the '_').
// Empty when the name does not end in '_'.
inline std::u16string szdd_expanded_name(const std::u16string& name, const std::vector<std::uint8_t>& d) {
  if (name.empty() || name.back() != u'_' || !is_szdd(d)) return std::u16string();
  std::u16string out = name.substr(0, name.size() - 1);
  if (d[9] != 0) out.push_back(char16_t(d[9]));
  return out;
}

// Empty when an entry of `size` data bytes can be written, else why not.
inline std::string check_entry(const payload_entry& e, std::uint64_t size) {
  namespace p = lk::payload;
  const std::string what = utf16_to_utf8(e.stored_path);
  if (e.stored_name.size() > p::max_name_chars || e.stored_path.size() > p::max_name_chars)
    return "stored name or path longer than 259 characters: " + what;
  if (e.third.size() > p::max_third_chars) return "third string longer than 25 characters: " + what;
  if (!p::stored_name_is_plain(e.stored_name.data(), e.stored_name.size()))
    return "stored name is not a plain file name: " + utf16_to_utf8(e.stored_name);
  if (!p::stored_path_is_contained(e.stored_path.data(), e.stored_path.size()))
    return "stored path would leave the destination folder: " + what;
  if (size > 0x7FFFFFFFu) return "entry larger than 2 GB: " + what;
  return std::string();
}

inline std::string check_entry(const payload_entry& e) { return check_entry(e, e.data.size()); }

namespace detail {
inline void put_string(std::vector<std::uint8_t>& out, const std::u16string& s) {
  for (char16_t c : s) {
    out.push_back(std::uint8_t(c & 0xFF));
    out.push_back(std::uint8_t(c >> 8));
  }
  out.push_back(0);
  out.push_back(0);
}
}  // namespace detail

// The entry's header (its three strings and the size text) for `size`
// data bytes; the data follows it.
inline void append_entry_header(const payload_entry& e, std::uint64_t size, std::vector<std::uint8_t>& out) {
  detail::put_string(out, e.stored_name);
  detail::put_string(out, e.stored_path);
  detail::put_string(out, e.third);
  const std::string digits = std::to_string(size);
  detail::put_string(out, std::u16string(digits.begin(), digits.end()));
}

inline void append_count(std::uint32_t count, std::vector<std::uint8_t>& out) {
  for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(count >> (8 * i)));
}

// Zero bytes that make a payload of `written` bytes long enough for the
// launcher to count as packaged (none when it already is).
inline std::uint64_t padding_for(std::uint64_t written) {
  return written <= lk::payload::packaged_threshold ? lk::payload::packaged_threshold + 1 - written : 0;
}

// Appends count and entries (check_entry must have passed for each). With
// pad set, zero bytes follow the table until more than packaged_threshold
// bytes were appended, so that the launcher recognises itself as packaged.
inline void append_payload(const std::vector<payload_entry>& entries, std::vector<std::uint8_t>& out, bool pad) {
  const std::size_t start = out.size();
  append_count(std::uint32_t(entries.size()), out);
  for (const payload_entry& e : entries) {
    append_entry_header(e, e.data.size(), out);
    out.insert(out.end(), e.data.begin(), e.data.end());
  }
  if (pad) out.resize(out.size() + std::size_t(padding_for(out.size() - start)), 0);
}

}  // namespace lkpack

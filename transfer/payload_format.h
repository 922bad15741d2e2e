// The layout of the payload that the package tool appends after the
// launcher's executable image, shared by the writer (tools/lkpack) and the
// extractor. Pure and self-contained: no launcher headers, no system calls.
#pragma once
#include <cstddef>
#include <cstdint>

namespace lk {
namespace payload {

// count (32-bit LE), then per entry: stored name, stored path, third string
// and size text (UTF-16LE, each with its terminator), then size data bytes.
const std::size_t max_name_chars = 259;    // stored name and stored path
const std::size_t max_third_chars = 25;
const std::size_t max_size_digits = 14;
const std::size_t name_window_bytes = 520;  // each string is read from such a window
const std::size_t size_window_bytes = 30;
// The largest header an entry can have: three string windows and the size.
const std::size_t max_header_bytes = 3 * name_window_bytes + size_window_bytes;
// Data is copied in pieces of 256 KB: under Wine every read and write is a
// call of its own, and 16 KB pieces made a 48 MB payload's copy 40 % slower.
const std::size_t work_buffer_bytes = 262144;
const std::size_t copy_piece_bytes = 262144;
// The launcher treats itself as packaged only when more than this many bytes
// follow its image, so the writer pads a smaller payload up to it.
const std::uint32_t packaged_threshold = 51200;

// Results of extract_payload.
enum result : int {
  ok = 0,
  cannot_open_launcher = -1,
  cannot_create_target = -800,
  launcher_not_found = -805,
  cannot_write_target = -806,
  // Not produced by older launchers: a table that is cut short or cannot be
  // read, and an entry that would be written outside the destination.
  malformed_table = -807,
  unsafe_entry_path = -808,
};

inline bool is_separator(std::uint32_t c) { return c == '\\' || c == '/'; }

// True when a stored path stays inside the destination folder: it is not
// empty, has no drive or stream colon, does not start with a separator (a
// rooted or UNC path), and none of its components (split at backslashes and
// slashes) is made of dots and blanks only other than a single "." (Windows
// drops trailing dots and blanks, so "..", ". ." and "..." all climb or
// alias). Works on any 16-bit character sequence.
template <class Char>
bool stored_path_is_contained(const Char* s, std::size_t n) {
  if (n == 0 || is_separator(std::uint16_t(s[0]))) return false;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= n; ++i) {
    std::uint16_t c = i < n ? std::uint16_t(s[i]) : std::uint16_t('\\');
    if (c == ':' || c == 0) return false;
    if (!is_separator(c)) continue;
    std::size_t dots = 0, others = 0;
    for (std::size_t k = start; k < i; ++k) {
      std::uint16_t d = std::uint16_t(s[k]);
      if (d == '.') ++dots;
      else if (d != ' ') ++others;
    }
    if (others == 0 && i > start && !(dots == 1 && i - start == 1)) return false;
    start = i + 1;
  }
  return true;
}

// A stored name is a bare file name: contained, and without any separator.
template <class Char>
bool stored_name_is_plain(const Char* s, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (is_separator(std::uint16_t(s[i]))) return false;
  if (n == 1 && s[0] == Char('.')) return false;
  return stored_path_is_contained(s, n);
}

}  // namespace payload
}  // namespace lk

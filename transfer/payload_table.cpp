// The reader of the payload table. Every read stays inside the bytes it is
// given; a string must end inside its window, as the launcher has always read it.
#include "transfer/payload_table.h"

#include "transfer/zpath.h"

namespace lk {
namespace payload {
namespace {

// A UTF-16LE string ending inside `window` bytes from `at`. Sets *next to
// the byte after its terminator.
parse_status read_string(const std::uint8_t* d, std::size_t n, std::size_t at, std::size_t window,
                         stringx* out, std::size_t* next) {
  // An offset past the end counts as no bytes left; the unsigned n - at would otherwise wrap to a
  // huge value.
  const std::size_t avail = at <= n ? n - at : 0;
  const std::size_t limit = avail < window ? avail : window;
  // Both bytes of a code unit must lie below the limit. Stepping by two keeps the scan on unit
  // boundaries, so the zero pair inside 41 00 00 42 is not taken for a terminator.
  for (std::size_t i = 0; i + 1 < limit; i += 2) {
    if (d[at + i] == 0 && d[at + i + 1] == 0) {
      // i is the length in bytes without the terminator; 1200 is the Windows code page number of
      // UTF-16LE.
      out->from_bytes(d + at, int(i), 1200);
      *next = at + i + 2;
      return parse_status::ok;
    }
  }
  // With less than a full window given, the terminator may lie in bytes not yet read; a full
  // window without one cannot be mended by more input.
  return avail < window ? parse_status::truncated : parse_status::malformed;
}

}  // namespace

bool read_count(const std::uint8_t* d, std::size_t n, std::uint32_t* count) {
  if (n < 4) return false;
  *count = std::uint32_t(d[0]) | std::uint32_t(d[1]) << 8 | std::uint32_t(d[2]) << 16 | std::uint32_t(d[3]) << 24;
  return true;
}

std::uint32_t parse_size_text(const stringx& text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == L' ' || text[i] == L'\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) negative = text[i++] == L'-';
  std::uint64_t v = 0;
  // Stops at the first character that is no digit, so "12 KB" gives 12 and text without digits
  // gives 0.
  for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) v = v * 10 + std::uint64_t(text[i] - L'0');
  if (negative) v = ~v + 1;  // two's complement, as the signed parse gives
  // Keeps the low half only: "-1" is 2^64 - 1 here and returns 4294967295.
  return std::uint32_t(v);
}

parse_status parse_entry_header(const std::uint8_t* d, std::size_t n, entry_header* out) {
  std::size_t at = 0;
  stringx size_text;
  stringx* fields[4] = {&out->stored_name, &out->stored_path, &out->third, &size_text};
  for (int f = 0; f < 4; ++f) {
    // `at` is both the start and the result, so each window opens right after the previous
    // terminator. A failure leaves the fields already read set in *out.
    parse_status s = read_string(d, n, at, f < 3 ? name_window_bytes : size_window_bytes, fields[f], &at);
    if (s != parse_status::ok) return s;
  }
  out->size = parse_size_text(size_text);
  out->header_length = std::uint32_t(at);
  return parse_status::ok;
}

bool entry_is_safe(const entry_header& e) {
  return stored_name_is_plain(e.stored_name.data(), e.stored_name.size()) &&
         stored_path_is_contained(e.stored_path.data(), e.stored_path.size());
}

bool is_deferred_cabinet(const stringx& stored_name, const stringx& stored_path) {
  // The extension is ".cab" when it is 4 characters long and the name ends so.
  const zpath name(stored_name);
  if (name.extension().length() != 4 || !name.ends_with(L".cab") || !name.starts_with(L"data") ||
      name.equals(L"data1.cab"))
    return false;
  zpath parent(stored_path);
  parent.erase(parent.directory().length());
  parent.strip_trailing_separator();
  return parent.directory().empty();
}

result parse_table(const std::uint8_t* d, std::size_t n, std::vector<table_entry>* out) {
  std::uint32_t count = 0;
  if (!read_count(d, n, &count)) return malformed_table;
  std::uint64_t at = 4;
  for (std::uint32_t i = 0; i < count; ++i) {
    table_entry e;
    // `at` never exceeds n, so the remaining length cannot wrap.
    if (parse_entry_header(d + at, n - std::size_t(at), &e.header) != parse_status::ok) return malformed_table;
    if (!entry_is_safe(e.header)) return unsafe_entry_path;
    e.data_offset = at + e.header.header_length;
    // The header was read inside the n bytes, so the subtraction cannot wrap. Data ending exactly
    // at n passes; a further counted entry then gets zero bytes and fails as truncated.
    if (e.header.size > n - e.data_offset) return malformed_table;
    at = e.data_offset + e.header.size;
    out->push_back(e);
  }
  // Only the counted entries are examined; bytes after the last one do not cause a failure.
  return ok;
}

}  // namespace payload
}  // namespace lk

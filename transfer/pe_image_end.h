// Where an executable's image ends in its file, which is where an appended
// payload begins. Shared by the payload writer and the launcher; pure and
// self-contained (bytes in, offsets out), every read bounds-checked.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace lk {

struct pe_image_layout {
  bool valid = false;         // headers readable
  std::uint64_t image_end = 0;  // headers + raw data of every section + trailing debug data
  std::uint64_t raw_end = 0;    // the furthest byte any section's raw data reaches
  // The certificate table (an Authenticode signature): a file offset and a
  // size, both 0 when the file carries none.
  std::uint64_t certificate_offset = 0;
  std::uint64_t certificate_size = 0;
  // Where the headers keep those two values (0 when they have no room).
  std::uint64_t certificate_directory = 0;
};

namespace pe_detail {
inline bool get(const std::uint8_t* d, std::size_t n, std::uint64_t at, std::size_t len, std::uint64_t* out) {
  if (at > n || len > n - at) return false;
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < len; ++i) v |= std::uint64_t(d[at + i]) << (8 * i);
  *out = v;
  return true;
}
}  // namespace pe_detail

// SizeOfHeaders plus the SizeOfRawData of every section, plus the size of
// each debug-directory entry's data that lies past that sum (the debug
// directory is looked up in ".debug", else ".rdata", else ".text"). A
// certificate table is not counted. Invalid headers give valid = false and 0.
inline pe_image_layout pe_image_end(const std::uint8_t* d, std::size_t n) {
  using pe_detail::get;
  pe_image_layout r;
  std::uint64_t v = 0, pe = 0, sections = 0, opt_size = 0, magic = 0, headers = 0;
  if (!get(d, n, 0, 2, &v) || v != 0x5A4D) return r;
  if (!get(d, n, 0x3C, 4, &pe) || !get(d, n, pe, 4, &v) || v != 0x4550) return r;
  if (!get(d, n, pe + 6, 2, &sections) || !get(d, n, pe + 20, 2, &opt_size)) return r;
  const std::uint64_t opt = pe + 24;
  if (!get(d, n, opt, 2, &magic) || (magic != 0x10B && magic != 0x20B)) return r;
  if (!get(d, n, opt + 60, 4, &headers)) return r;
  const std::uint64_t dirs = opt + (magic == 0x10B ? 96 : 112);
  std::uint64_t dir_count = 0, debug_rva = 0, debug_size = 0;
  if (!get(d, n, dirs - 4, 4, &dir_count)) return r;
  if (dir_count > 4 && (dirs - opt) + 4 * 8 + 8 <= opt_size) {
    r.certificate_directory = dirs + 4 * 8;
    get(d, n, dirs + 4 * 8, 4, &r.certificate_offset);
    get(d, n, dirs + 4 * 8 + 4, 4, &r.certificate_size);
  }
  if (dir_count > 6 && 6 * 8 + 8 <= opt_size) {
    get(d, n, dirs + 6 * 8, 4, &debug_rva);
    get(d, n, dirs + 6 * 8 + 4, 4, &debug_size);
  }
  const std::uint64_t table = opt + opt_size;
  std::uint64_t end = headers, raw_end = headers;
  std::uint64_t found[3] = {~0ull, ~0ull, ~0ull};  // .debug, .rdata, .text
  static const char* const names[3] = {".debug", ".rdata", ".text"};
  for (std::uint64_t i = 0; i < sections; ++i) {
    const std::uint64_t s = table + 40 * i;
    std::uint64_t raw_size = 0, raw_ptr = 0;
    if (!get(d, n, s + 16, 4, &raw_size) || !get(d, n, s + 20, 4, &raw_ptr)) return r;
    end += raw_size;
    if (raw_size && raw_ptr + raw_size > raw_end) raw_end = raw_ptr + raw_size;
    for (int k = 0; k < 3; ++k) {
      char name[9] = {0};
      std::memcpy(name, d + s, 8);
      if (found[k] == ~0ull && std::strcmp(name, names[k]) == 0) found[k] = s;
    }
  }
  std::uint64_t sec = ~0ull;
  for (int k = 0; k < 3 && sec == ~0ull; ++k) sec = found[k];
  if (debug_rva && debug_size && sec != ~0ull) {
    std::uint64_t va = 0, ptr = 0;
    get(d, n, sec + 12, 4, &va);
    get(d, n, sec + 20, 4, &ptr);
    const std::uint64_t sum = end;
    if (debug_rva >= va) {
      const std::uint64_t at = debug_rva - va + ptr;
      for (std::uint64_t e = 0; e < debug_size / 28; ++e) {
        std::uint64_t size = 0, data_ptr = 0;
        if (!get(d, n, at + 28 * e + 16, 4, &size) || !get(d, n, at + 28 * e + 24, 4, &data_ptr)) break;
        if (data_ptr + size > sum) end += size;
        if (size && data_ptr + size > raw_end) raw_end = data_ptr + size;
      }
    }
  }
  r.valid = true;
  r.image_end = end;
  r.raw_end = raw_end;
  return r;
}

}  // namespace lk

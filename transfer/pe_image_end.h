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
// The bytes measured. Fields are 32-bit at most, so the reads stay 32-bit;
// an offset that a header value may carry past the end, and every sum, is
// 64-bit, so that nothing wraps.
struct bytes {
  const std::uint8_t* d;
  std::size_t n;
  // Whether the `len` bytes at `at` lie inside.
  bool holds(std::uint64_t at, std::uint64_t len) const { return at <= n && len <= n - at; }
  // The little-endian field of `len` (at most 4) bytes at `at`, known to lie inside.
  std::uint32_t field(std::size_t at, std::size_t len) const {
    std::uint32_t v = 0;
    for (std::size_t i = len; i-- > 0;) v = v << 8 | d[at + i];
    return v;
  }
  // The field of `len` bytes at `at`; false when it does not lie inside.
  bool get(std::uint64_t at, std::size_t len, std::uint32_t* out) const {
    if (!holds(at, len)) return false;
    *out = field(std::size_t(at), len);
    return true;
  }
};
}  // namespace pe_detail

// SizeOfHeaders plus the SizeOfRawData of every section, plus the size of
// each debug-directory entry's data that lies past that sum (the debug
// directory is looked up in ".debug", else ".rdata", else ".text"). A
// certificate table is not counted. Invalid headers give valid = false and 0.
inline pe_image_layout pe_image_end(const std::uint8_t* d, std::size_t n) {
  const pe_detail::bytes b = {d, n};
  pe_image_layout r;
  // The fixed headers, each of which must lie inside: the DOS header up to
  // its PE offset, then the signature, the file header and the optional
  // header up to its data directories.
  if (!b.holds(0, 0x40) || b.field(0, 2) != 0x5A4D) return r;
  const std::size_t pe = b.field(0x3C, 4);
  if (!b.holds(pe, 26) || b.field(pe, 4) != 0x4550) return r;
  const std::size_t opt = pe + 24;  // inside the bytes: no offset from here on wraps
  const std::uint32_t magic = b.field(opt, 2);
  if (magic != 0x10B && magic != 0x20B) return r;
  const std::uint32_t dirs_at = magic == 0x10B ? 96 : 112;  // the data directories, from opt
  if (!b.holds(opt, dirs_at)) return r;
  const std::uint32_t sections = b.field(pe + 6, 2), opt_size = b.field(pe + 20, 2);
  const std::uint32_t headers = b.field(opt + 60, 4), dir_count = b.field(opt + dirs_at - 4, 4);
  const std::size_t dirs = opt + dirs_at;
  std::uint32_t debug_rva = 0, debug_size = 0, value = 0;
  if (dir_count > 4 && dirs_at + 4 * 8 + 8 <= opt_size) {
    r.certificate_directory = dirs + 4 * 8;
    if (b.get(dirs + 4ull * 8, 4, &value)) r.certificate_offset = value;
    if (b.get(dirs + 4ull * 8 + 4, 4, &value)) r.certificate_size = value;
  }
  if (dir_count > 6 && 6 * 8 + 8 <= opt_size) {
    b.get(dirs + 6ull * 8, 4, &debug_rva);
    b.get(dirs + 6ull * 8 + 4, 4, &debug_size);
  }
  const std::uint64_t table = std::uint64_t(opt) + opt_size;
  std::uint64_t end = headers, raw_end = headers;
  // The first section of each name (0: none; a section never starts at 0).
  std::size_t found[3] = {0, 0, 0};
  static const char names[3][8] = {".debug", ".rdata", ".text"};
  for (std::uint32_t i = 0; i < sections; ++i) {
    const std::uint64_t s = table + 40ull * i;
    std::uint32_t raw_size = 0, raw_ptr = 0;
    if (!b.get(s + 16, 4, &raw_size) || !b.get(s + 20, 4, &raw_ptr)) return r;
    end += raw_size;
    const std::uint64_t raw_stop = std::uint64_t(raw_ptr) + raw_size;
    if (raw_size && raw_stop > raw_end) raw_end = raw_stop;
    // The 8-byte name field matches a name when it holds it with its
    // terminator (the reads above put the field inside the bytes).
    for (int k = 0; k < 3; ++k)
      if (!found[k] && std::memcmp(d + s, names[k], std::strlen(names[k]) + 1) == 0) found[k] = std::size_t(s);
  }
  std::size_t sec = 0;
  for (int k = 0; k < 3 && !sec; ++k) sec = found[k];
  if (debug_rva && debug_size && sec) {
    std::uint32_t va = 0, ptr = 0;
    b.get(sec + 12, 4, &va);
    b.get(sec + 20, 4, &ptr);
    const std::uint64_t sum = end;
    if (debug_rva >= va) {
      const std::uint64_t at = std::uint64_t(debug_rva - va) + ptr;
      for (std::uint32_t e = 0; e < debug_size / 28; ++e) {
        std::uint32_t size = 0, data_ptr = 0;
        if (!b.get(at + 28ull * e + 16, 4, &size) || !b.get(at + 28ull * e + 24, 4, &data_ptr)) break;
        const std::uint64_t data_stop = std::uint64_t(data_ptr) + size;
        if (data_stop > sum) end += size;
        if (size && data_stop > raw_end) raw_end = data_stop;
      }
    }
  }
  r.valid = true;
  r.image_end = end;
  r.raw_end = raw_end;
  return r;
}

}  // namespace lk

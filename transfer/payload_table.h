// The reader of the payload table: bytes in, entries out. Pure code (no
// system calls) so that it runs under the sanitizers and the fuzzer; the
// extractor feeds it one entry header at a time from the launcher file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/stringx.h"
#include "transfer/payload_format.h"

namespace lk {
namespace payload {

struct entry_header {
  stringx stored_name;
  stringx stored_path;
  stringx third;                  // not interpreted by the launcher
  std::uint32_t size = 0;         // data bytes that follow the header
  std::uint32_t header_length = 0;  // bytes from the entry's start to its data
};

enum class parse_status { ok, truncated, malformed };

// The 32-bit little-endian count at the start of the payload; false when
// fewer than 4 bytes are given.
bool read_count(const std::uint8_t* data, std::size_t size, std::uint32_t* count);

// One entry header from the bytes at its start (at most max_header_bytes
// are looked at). `truncated` when the bytes end inside a string window,
// `malformed` when a window holds no terminator.
parse_status parse_entry_header(const std::uint8_t* data, std::size_t size, entry_header* out);

// The size text's leading digits as a signed 64-bit number (blanks and a
// sign allowed in front), of which the low 32 bits are the byte count.
std::uint32_t parse_size_text(const stringx& text);

// Whether the entry may be written: its stored name is a bare file name and
// its stored path stays inside the destination folder.
bool entry_is_safe(const entry_header& entry);

// The launcher counts as packaged when more than packaged_threshold bytes
// follow its image, or when its size does not fit in 32 bits.
inline bool counts_as_packaged(std::uint64_t file_size, std::uint64_t image_end) {
  return file_size > 0xFFFFFFFFull || file_size > image_end + packaged_threshold;
}

// The extractor seeks with signed 32-bit offsets: a larger launcher file,
// or one without room for the count after its image, is malformed_table.
inline bool extractor_can_read(std::uint64_t file_size, std::uint64_t image_end) {
  return file_size <= 0x7FFFFFFF && image_end + 4 <= file_size;
}

// A "data*.cab" other than data1.cab at most one folder deep belongs to the
// engine's media and stays in the package unless everything is extracted
// (extract_all). `stored_path` uses backslashes.
bool is_deferred_cabinet(const stringx& stored_name, const stringx& stored_path);

struct table_entry {
  entry_header header;
  std::uint64_t data_offset = 0;  // from the start of the payload
};

// A whole payload held in memory (tools, tests, fuzzing): ok, or
// malformed_table when the table is cut short, a window lacks its terminator
// or data runs past the end; unsafe_entry_path for an entry that would land
// outside the destination. Entries read before a failure stay in `out`.
result parse_table(const std::uint8_t* data, std::size_t size, std::vector<table_entry>* out);

}  // namespace payload
}  // namespace lk

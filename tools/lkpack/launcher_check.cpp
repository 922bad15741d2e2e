// The launcher's view of a launcher file, with its own pure readers: the
// image measure, the packaged rule and the payload table of transfer/. The
// file is read piece by piece, as the extractor reads it, never whole.
#include "tools/lkpack/launcher_check.h"

#include <algorithm>
#include <fstream>

#include "foundation/stringx.h"
#include "transfer/payload_format.h"
#include "transfer/payload_table.h"
#include "transfer/pe_image_end.h"
#include "transfer/zpath.h"

namespace lkpack {
namespace {

namespace fs = std::filesystem;
using namespace lk::payload;

// Up to `count` bytes at `offset`; fewer at the end of the file.
std::vector<std::uint8_t> read_at(std::ifstream& f, std::uint64_t offset, std::size_t count) {
  std::vector<std::uint8_t> bytes(count);
  // A read that ran past the end leaves the stream in a failed state, in which the next seek and
  // read would do nothing.
  f.clear();
  f.seekg(std::streamoff(offset));
  f.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(count));
  // The length tells the caller how much was really there. Without the cut, a table at the end of
  // the file would seem to go on in zero bytes.
  bytes.resize(std::size_t(f.gcount()));
  return bytes;
}

// The image is measured over the file's first bytes, as the launcher's
// read-only view does (it maps at most 256 MB).
lk::pe_image_layout measure(std::ifstream& f, std::uint64_t file_size) {
  const std::uint64_t cap = std::min<std::uint64_t>(file_size, 256u << 20);
  // Tries the first 16 MB, which spares reading up to 256 MB when the section data ends within
  // them. If raw_end lies beyond the bytes read, the second pass takes the full cap and its result
  // stands. For a 300 MB file whose sections end at 20 MB, the first pass reads 16 MB and the
  // second 256 MB; a 10 MB file is read whole in the first pass.
  std::uint64_t n = std::min<std::uint64_t>(cap, 16u << 20);
  for (;;) {
    const std::vector<std::uint8_t> head = read_at(f, 0, std::size_t(n));
    lk::pe_image_layout layout = lk::pe_image_end(head.data(), head.size());
    if (!layout.valid || layout.raw_end <= n || n == cap) return layout;
    n = cap;
  }
}

std::string utf8(const stringx& s) { return lk::to_utf8(s); }

// Follows the extractor's walk: every entry header read from the bytes at
// its start, refused when cut short, unsafe or larger than the file.
void walk_table(std::ifstream& f, launcher_check* c) {
  // Both causes give the same refusal from the extractor's rule; the size is looked at again only
  // to choose the message. 0x7FFFFFFF is 2147483647 bytes.
  if (!extractor_can_read(c->file_size, c->image_end)) {
    c->refusal = c->file_size > 0x7FFFFFFF ? "the launcher file is larger than 2 GB, the most the extractor reads"
                                           : "no payload table follows the image";
    return;
  }
  std::uint32_t count = 0;
  const std::vector<std::uint8_t> head = read_at(f, c->image_end, 4);
  read_count(head.data(), head.size(), &count);
  // The entries start right after the 4-byte count.
  std::uint64_t cursor = c->image_end + 4;
  for (std::uint32_t i = 0; i < count; ++i) {
    // A header's length is known only after parsing, so the largest possible one is read. The
    // surplus may already be the entry's data and is ignored, since the cursor moves by
    // header_length. Near the end of the file fewer bytes come back.
    const std::vector<std::uint8_t> bytes = read_at(f, cursor, max_header_bytes);
    entry_header h;
    const parse_status s = parse_entry_header(bytes.data(), bytes.size(), &h);
    const std::string which = "entry " + std::to_string(i + 1) + " of " + std::to_string(count);
    if (s != parse_status::ok) {
      c->refusal = which + (s == parse_status::truncated ? ": the table is cut short" : ": a name has no end");
      return;
    }
    // Tested on the names as stored, before the slashes are changed. Entries accepted earlier stay
    // in the list, so the report can show how far the walk came.
    if (!entry_is_safe(h)) {
      c->refusal = which + " (" + utf8(h.stored_path) + ", stored as " + utf8(h.stored_name) +
                   ") would be written outside the destination folder";
      return;
    }
    const std::uint64_t data = cursor + h.header_length;
    // Compares with the space left instead of adding, so a huge size cannot wrap around and pass.
    // In a file of 1000 bytes with data at 900, a size of 100 is accepted and 101 is refused.
    if (h.size > c->file_size - data) {
      c->refusal = which + " (" + utf8(h.stored_path) + ") claims more data than the file holds";
      return;
    }
    // Done before the path is copied into the result and before the two tests below look at it, so
    // all three see the same form.
    h.stored_path.replace_all(L"/", L"\\");
    checked_entry e;
    e.stored_name = utf8(h.stored_name);
    e.stored_path = utf8(h.stored_path);
    e.third = utf8(h.third);
    e.size = h.size;
    e.data_offset = data;
    e.deferred = is_deferred_cabinet(h.stored_name, h.stored_path);
    // There is no flag for compression in what is read here; a differing name is the sign. Path
    // "bin\setup.exe" stored as "setup.ex_" counts as compressed, stored as "setup.exe" it does
    // not.
    e.compressed = !zpath(h.stored_path).file_name().str().equals(h.stored_name);
    c->entries.push_back(e);
    cursor = data + h.size;
  }
  // Reached only when no entry was refused. A count of 0 gets here too, with table_end 4 bytes
  // after the image.
  c->has_table = true;
  c->table_end = cursor;
}

std::string with_unit(std::uint64_t bytes) { return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes"); }

}  // namespace

// Without an accepted table, the signature need only start at or after the end of the image. The
// offset is compared with the file size before the subtraction, which would otherwise wrap below
// zero, and the size is bounded before the sum is formed. For a 5000-byte file with table_end
// 4000, offset 4008 and size 992 pass; size 900 fails, because 92 bytes would follow the
// signature.
bool launcher_check::certificate_in_place() const {
  const std::uint64_t payload_end = has_table ? table_end : image_end;
  return certificate_offset >= payload_end && certificate_offset <= file_size &&
         certificate_size <= file_size - certificate_offset && certificate_offset + certificate_size == file_size;
}

// Measures the image first, since the packaged rule and the table walk both start from its end. A
// refused payload is still a successful check: the result is true and the reason is in c->refusal.
// False is kept for files that cannot be opened or are not complete executables.
bool check_launcher(const fs::path& path, launcher_check* c, std::string* error) {
  std::error_code ec;
  *c = launcher_check();
  c->file_size = fs::file_size(path, ec);
  std::ifstream f(path, std::ios::binary);
  if (ec || !f) {
    *error = "cannot read " + path.u8string();
    return false;
  }
  const lk::pe_image_layout layout = measure(f, c->file_size);
  // An image end beyond the file means the executable was cut short. Refusing it here also keeps
  // every later file_size - image_end from wrapping below zero.
  if (!layout.valid || layout.image_end > c->file_size) {
    *error = path.u8string() + " is not a complete executable";
    return false;
  }
  c->image_end = layout.image_end;
  c->raw_end = layout.raw_end;
  c->packaged = counts_as_packaged(c->file_size, c->image_end);
  c->certificate_offset = layout.certificate_offset;
  c->certificate_size = layout.certificate_size;
  c->certificate_directory = layout.certificate_directory;
  // When the walk is skipped, has_table stays false and refusal stays empty, so callers must look
  // at packaged before reading anything into has_table.
  if (c->packaged) walk_table(f, c);
  return true;
}

std::string describe(const launcher_check& c, const std::string& name) {
  std::string out = name + ": " + with_unit(c.file_size) + ", image " + with_unit(c.image_end) + ", " +
                    with_unit(c.file_size - c.image_end) + " after the image\n";
  if (!c.packaged) {
    out += "packaged: no (at most " + std::to_string(packaged_threshold) +
           " bytes follow the image; the launcher reads its package from its own folder)\n";
  } else {
    out += "packaged: yes (the launcher unpacks its payload into its temporary folder)\n";
    // Counts the accepted entries only; after a refusal this can be less than the count stored in
    // the table.
    out += "entries: " + std::to_string(c.entries.size()) + "\n";
    for (const checked_entry& e : c.entries) {
      std::string line = std::to_string(e.size);
      // Right-aligns the size in 12 columns: 51200 gets 7 blanks. A longer number is printed in
      // full, without padding.
      line = std::string(line.size() < 12 ? 12 - line.size() : 0, ' ') + line + "  " + e.stored_path;
      if (e.compressed) line += "  (stored as " + e.stored_name + ", expanded)";
      if (e.deferred) line += "  (left in the package; extracted only with -extract_all:)";
      out += line + "\n";
    }
    if (!c.refusal.empty()) out += "refused: " + c.refusal + "\n";
  }
  if (!c.is_signed()) {
    out += "signature: none\n";
  } else {
    out += "signature: Authenticode, " + with_unit(c.certificate_size) + " at offset " +
           std::to_string(c.certificate_offset) +
           (c.certificate_in_place()
                ? ", at the end of the file after the payload, which its hash takes in (osslsigncode verify checks it)\n"
                : ", not at the end of the file after the payload: data was added or changed after signing\n");
  }
  return out;
}

}  // namespace lkpack

// The cabinet writer: header, one folder, the file table, then the data in
// blocks of 32 KB, each deflated on its own and marked "CK" (MSZIP).
#include "tools/lkpack/cabinet_writer.h"

#include <sys/stat.h>
#include <zlib.h>

#include <ctime>
#include <fstream>
#include <memory>

#include "tools/lkpack/progress.h"

namespace lkpack {
namespace {

namespace fs = std::filesystem;

// Writes a complete cabinet in one pass over the sources. write_cabinet first records the file
// sizes, from which it builds the header and file table in memory, then reads the sources as one
// continuous stream cut into blocks, so a block may hold the end of one file and the start of the
// next. Each block is deflated, given a checksum and appended. The total size is known only then
// and is patched into the header.
const std::size_t block_bytes = 32768;
const std::uint16_t mszip = 1;

// Low byte first, as the format stores its numbers: 0x1234 becomes 34 12. Higher bits of v are
// dropped.
void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(std::uint8_t(v));
  out.push_back(std::uint8_t(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// The file's modification time in UTC as DOS date and time; files of the
// same times give the same cabinet on every system.
void dos_time(const fs::path& p, std::uint16_t* date, std::uint16_t* time) {
#ifdef _WIN32
  struct _stat64 st;
  const bool ok = _wstat64(p.wstring().c_str(), &st) == 0;
#else
  struct stat st;
  const bool ok = ::stat(p.c_str(), &st) == 0;
#endif
  // A file that cannot be queried gets time 0, which is 1970 and so ends up as the 1980 date
  // below.
  std::time_t t = ok ? std::time_t(st.st_mtime) : 0;
  std::tm tm = {};
#ifdef _WIN32
  gmtime_s(&tm, &t);
#else
  gmtime_r(&t, &tm);
#endif
  // The year is stored as an offset from 1980 in the top seven bits, and seconds in steps of two.
  // For example, 2024-05-17 13:45:30 gives date 0x58B1 and time 0x6DAF; an earlier time becomes
  // 1980-01-01 00:00, date 0x0021.
  if (tm.tm_year < 80) {  // DOS times start in 1980
    tm = std::tm();
    tm.tm_mday = 1;
    tm.tm_year = 80;
  }
  *date = std::uint16_t(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
  *time = std::uint16_t((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
}

bool is_ascii(const std::string& s) {
  // unsigned char is needed: where plain char is signed, bytes from 0x80 up would be negative and
  // pass the test.
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

// Deflates blocks one at a time with a fresh stream each, so that every
// block stands alone.
class block_deflater {
 public:
  // The negative window bits ask for raw deflate without zlib's header and trailer, which MSZIP
  // expects after "CK". 15 means a 32 KB window, the size of a block.
  block_deflater() { ok_ = deflateInit2(&z_, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) == Z_OK; }
  ~block_deflater() {
    if (ok_) deflateEnd(&z_);
  }
  bool ok() const { return ok_; }
  // "CK" and the deflated block into *out.
  bool deflate_block(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>* out) {
    // deflateBound gives the worst case for this size, so a single deflate call with Z_FINISH has
    // room for the whole block. The extra 2 bytes hold the "CK".
    out->assign(2 + deflateBound(&z_, uLong(size)), 0);
    (*out)[0] = 'C';
    (*out)[1] = 'K';
    // Clears the history of the previous block while keeping the allocated state.
    deflateReset(&z_);
    z_.next_in = const_cast<Bytef*>(data);
    z_.avail_in = uInt(size);
    z_.next_out = out->data() + 2;
    z_.avail_out = uInt(out->size() - 2);
    if (::deflate(&z_, Z_FINISH) != Z_STREAM_END) return false;
    // Cuts off the part of the buffer that deflate left unused.
    out->resize(out->size() - z_.avail_out);
    return true;
  }

 private:
  z_stream z_ = {};
  bool ok_ = false;
};

}  // namespace

std::uint32_t cabinet_checksum(const std::uint8_t* d, std::size_t n, std::uint32_t csum) {
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) csum ^= std::uint32_t(d[i]) | std::uint32_t(d[i + 1]) << 8 | std::uint32_t(d[i + 2]) << 16 |
                                     std::uint32_t(d[i + 3]) << 24;
  std::uint32_t rest = 0;
  // One to three leftover bytes are combined with the first one highest, unlike the words above:
  // 01 02 03 gives 0x010203.
  for (; i < n; ++i) rest = (rest << 8) | d[i];
  return csum ^ rest;
}

bool write_cabinet(const std::vector<cabinet_file>& files, const fs::path& output, std::string* error) {
  if (files.size() > 0xFFFF) {
    *error = "a cabinet holds at most 65535 files";
    return false;
  }
  std::uint64_t total = 0;
  std::vector<std::uint64_t> sizes;
  for (const cabinet_file& f : files) {
    std::error_code ec;
    // These sizes go into the file table, so the reading loop below must deliver exactly as many
    // bytes.
    sizes.push_back(fs::file_size(f.source, ec));
    if (ec) {
      *error = "cannot read " + f.source.u8string();
      return false;
    }
    total += sizes.back();
  }
  // Rounds up: 32768 bytes need one block, 32769 need two, and no bytes need none.
  const std::uint64_t blocks = (total + block_bytes - 1) / block_bytes;
  // The block count is a 16-bit field. 65535 blocks of 32768 bytes are just under 2 GB, so file
  // sizes and offsets also fit their 32-bit fields.
  if (blocks > 0xFFFF) {
    *error = "the files hold more than the 2 GB one cabinet takes";
    return false;
  }

  // Header, folder and file table; the folder's data offset and the
  // cabinet's size are filled in at the end.
  std::vector<std::uint8_t> head;
  // The file table follows the 36-byte header and the single 8-byte folder entry.
  const std::uint32_t files_at = 36 + 8;
  head.insert(head.end(), {'M', 'S', 'C', 'F'});
  put32(head, 0);
  put32(head, 0);  // cabinet size, later
  put32(head, 0);
  put32(head, files_at);
  put32(head, 0);
  head.push_back(3);
  head.push_back(1);
  put16(head, 1);
  put16(head, std::uint32_t(files.size()));
  // Flags, set id and cabinet number: zero flags mean no neighbouring cabinets and no reserved
  // areas.
  put16(head, 0);
  put16(head, 0);
  put16(head, 0);
  put32(head, 0);  // folder's first data block, later
  put16(head, std::uint32_t(blocks));
  put16(head, mszip);
  std::uint64_t offset = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    std::uint16_t date = 0, time = 0;
    dos_time(files[i].source, &date, &time);
    put32(head, std::uint32_t(sizes[i]));
    // The offset counts uncompressed bytes within the folder: files of 100 and 50 bytes start at 0
    // and 100.
    put32(head, std::uint32_t(offset));
    put16(head, 0);
    put16(head, date);
    put16(head, time);
    put16(head, 0x20 | (is_ascii(files[i].name) ? 0 : 0x80));  // archive; the name is UTF-8
    head.insert(head.end(), files[i].name.begin(), files[i].name.end());
    head.push_back(0);
    offset += sizes[i];
  }
  const std::uint32_t data_at = std::uint32_t(head.size());
  // The folder entry starts at byte 36 with the data offset, which is known only once the file
  // table has its final length.
  for (int k = 0; k < 4; ++k) head[36 + k] = std::uint8_t(data_at >> (8 * k));

  std::ofstream out(output, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(head.data()), std::streamsize(head.size()));
  block_deflater deflater;
  if (!out || !deflater.ok()) {
    *error = "cannot write " + output.u8string();
    return false;
  }
  progress shown("cabinet", total);
  std::vector<std::uint8_t> block, packed, frame;
  std::uint64_t cabinet_size = head.size();
  // Expects a block that is not empty and leaves it empty for the next bytes. False means that
  // deflating or writing failed.
  auto flush_block = [&]() -> bool {
    if (!deflater.deflate_block(block.data(), block.size(), &packed)) return false;
    frame.clear();
    put32(frame, 0);
    // The packed size includes the two bytes "CK".
    put16(frame, std::uint32_t(packed.size()));
    put16(frame, std::uint32_t(block.size()));
    // The packed data comes first, and its sum seeds the sum over the two size fields at frame +
    // 4. The checksum field itself is left out.
    const std::uint32_t sum = cabinet_checksum(frame.data() + 4, 4, cabinet_checksum(packed.data(), packed.size(), 0));
    for (int k = 0; k < 4; ++k) frame[k] = std::uint8_t(sum >> (8 * k));
    out.write(reinterpret_cast<const char*>(frame.data()), std::streamsize(frame.size()));
    out.write(reinterpret_cast<const char*>(packed.data()), std::streamsize(packed.size()));
    cabinet_size += frame.size() + packed.size();
    shown.advance(block.size());
    block.clear();
    return bool(out);
  };
  std::unique_ptr<char[]> buffer(new char[block_bytes]);
  for (std::size_t i = 0; i < files.size(); ++i) {
    std::ifstream in(files[i].source, std::ios::binary);
    for (std::uint64_t left = sizes[i]; left > 0;) {
      // Limited by the space left in the block. For files of 40000 and 30000 bytes, 7232 bytes of
      // the first remain after one full block, so the second is asked for 25536 to fill the next;
      // its last 4464 go into a third.
      const std::size_t want = std::size_t(std::min<std::uint64_t>(left, block_bytes - block.size()));
      in.read(buffer.get(), std::streamsize(want));
      // Also catches a source that can no longer be opened, since nothing is read then. A shorter
      // file would make the table and the block count wrong.
      if (std::size_t(in.gcount()) != want) {
        *error = files[i].source.u8string() + " changed while it was read";
        return false;
      }
      block.insert(block.end(), buffer.get(), buffer.get() + want);
      left -= want;
      if (block.size() == block_bytes && !flush_block()) {
        *error = "cannot write " + output.u8string();
        return false;
      }
    }
  }
  // The last, shorter block. When the total is a multiple of 32768 nothing remains, which agrees
  // with the block count in the header.
  if (!block.empty() && !flush_block()) {
    *error = "cannot write " + output.u8string();
    return false;
  }
  const std::uint32_t size32 = std::uint32_t(cabinet_size);
  std::uint8_t size_bytes[4] = {std::uint8_t(size32), std::uint8_t(size32 >> 8), std::uint8_t(size32 >> 16),
                                std::uint8_t(size32 >> 24)};
  // The cabinet size field lies at byte 8, after the signature and four zero bytes.
  out.seekp(8);
  out.write(reinterpret_cast<const char*>(size_bytes), 4);
  // Closing flushes the buffered bytes, so a late write error shows in the test below.
  out.close();
  if (!out) {
    *error = "cannot write " + output.u8string();
    return false;
  }
  shown.finish();
  return true;
}

}  // namespace lkpack

// Host side of the INI file layer: whole-file reads and writes with standard
// C streams, so the host build can run inifilex end to end. File names are
// taken as UTF-8; errno is mapped to the nearest Windows error code.
#include <cerrno>
#include <cstdio>
#include <vector>

#include "foundation/inifile_codec.h"
#include "foundation/inifile_io.h"

namespace lk {
namespace inifile_io {

namespace {

unsigned long windows_error_from_errno(int e) {
  switch (e) {
    case ENOENT: return 2;   // ERROR_FILE_NOT_FOUND
    case ENOTDIR: return 3;  // ERROR_PATH_NOT_FOUND
    case EACCES:
    case EPERM:
    case EISDIR: return 5;   // ERROR_ACCESS_DENIED
    case ENOSPC: return 112; // ERROR_DISK_FULL
    default: return 31;      // ERROR_GEN_FAILURE
  }
}

struct file_closer {
  std::FILE* f;
  ~file_closer() {
    if (f) std::fclose(f);
  }
};

}  // namespace

unsigned long read_text(const stringx& name, int preferred_code_page, stringx& text,
                        int& code_page, bool& has_bom) {
  errno = 0;
  file_closer file{std::fopen(to_utf8(name).c_str(), "rb")};
  if (!file.f) return windows_error_from_errno(errno);
  std::vector<unsigned char> bytes;
  unsigned char chunk[65536];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file.f)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  if (std::ferror(file.f)) return windows_error_from_errno(errno ? errno : EIO);
  return decode_file_bytes_or_keep(bytes, preferred_code_page, text, code_page, has_bom);
}

unsigned long write_text(const stringx& name, int code_page, bool with_bom, const stringx& text) {
  std::vector<char> bytes;
  if (unsigned long err = encode_file_text(text, code_page, with_bom, bytes)) return err;
  errno = 0;
  file_closer file{std::fopen(to_utf8(name).c_str(), "wb")};
  if (!file.f) return windows_error_from_errno(errno);
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file.f) != bytes.size())
    return windows_error_from_errno(errno ? errno : EIO);
  if (std::fflush(file.f) != 0) return windows_error_from_errno(errno ? errno : EIO);
  return 0;
}

}  // namespace inifile_io
}  // namespace lk

// Windows side of the INI file layer: whole-file reads and writes through
// the media-file class lk::file, so that a setup.ini or string file named by
// an http(s) URL is fetched like a local one. The decoding and encoding are
// the pure codec's.
#include "foundation/inifile_io.h"

#include <windows.h>

#include <vector>

#include "foundation/inifile_codec.h"
#include "transfer/file.h"

namespace lk {
namespace inifile_io {

namespace {

// Larger files are refused: the conversions count in int and a 32-bit
// process could not hold the wide copy anyway.
const DWORD kMaxFileBytes = 0x3FFFFFFF;

unsigned long error_of(const win32_exception& e) {
  return e.code() ? static_cast<unsigned long>(e.code()) : static_cast<unsigned long>(ERROR_READ_FAULT);
}

}  // namespace

unsigned long read_text(const stringx& name, int preferred_code_page, stringx& text,
                        int& code_page, bool& has_bom) {
  lk::file file;
  if (DWORD err = file.open(name, GENERIC_READ, FILE_SHARE_READ, FILE_ATTRIBUTE_NORMAL, OPEN_EXISTING)) return err;
  std::vector<unsigned char> bytes;
  try {
    DWORD high = 0;
    if (file.get_size(&high) > kMaxFileBytes || high) return ERROR_FILE_TOO_LARGE;
    DWORD n = file.read_all_bytes(bytes);
    bytes.resize(n);  // without the two zero bytes read_all_bytes adds
  } catch (const win32_exception& e) {
    return error_of(e);
  }
  return decode_file_bytes_or_keep(bytes, preferred_code_page, text, code_page, has_bom);
}

unsigned long write_text(const stringx& name, int code_page, bool with_bom, const stringx& text) {
  // Converted before the create, so a text the code page cannot take never
  // empties an existing file.
  std::vector<char> bytes;
  if (unsigned long err = encode_file_text(text, code_page, with_bom, bytes)) return err;
  lk::file file;
  if (DWORD err = file.open(name, GENERIC_WRITE, FILE_SHARE_READ, FILE_ATTRIBUTE_NORMAL, CREATE_ALWAYS)) return err;
  try {
    std::size_t done = 0;
    while (done < bytes.size()) {
      DWORD wrote = file.write(bytes.data() + done, DWORD(bytes.size() - done));
      if (wrote == 0) return ERROR_WRITE_FAULT;
      done += wrote;
    }
    file.close();
  } catch (const win32_exception& e) {
    return error_of(e);
  }
  return 0;
}

}  // namespace inifile_io
}  // namespace lk

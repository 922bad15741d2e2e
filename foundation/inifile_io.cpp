// Windows side of the INI file layer: whole-file reads and writes through the
// kernel's wide file API. The decoding and encoding are the pure codec's.
#include "foundation/inifile_io.h"

#include <windows.h>

#include <vector>

#include "foundation/inifile_codec.h"

namespace lk {
namespace inifile_io {

namespace {

// Larger files are refused: the conversions count in int and a 32-bit
// process could not hold the wide copy anyway.
const LONGLONG kMaxFileBytes = 0x3FFFFFFF;

class file_handle {
 public:
  explicit file_handle(HANDLE h) : h_(h) {}
  ~file_handle() {
    if (valid()) CloseHandle(h_);
  }
  file_handle(const file_handle&) = delete;
  file_handle& operator=(const file_handle&) = delete;
  bool valid() const { return h_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return h_; }

 private:
  HANDLE h_;
};

unsigned long read_all(HANDLE h, std::vector<unsigned char>& bytes) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(h, &size)) return GetLastError();
  if (size.QuadPart > kMaxFileBytes) return ERROR_FILE_TOO_LARGE;
  bytes.resize(std::size_t(size.QuadPart));
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD got = 0;
    if (!ReadFile(h, bytes.data() + done, DWORD(bytes.size() - done), &got, nullptr)) return GetLastError();
    if (got == 0) break;  // the file shrank while we read it
    done += got;
  }
  bytes.resize(done);
  return 0;
}

}  // namespace

unsigned long read_text(const stringx& name, int preferred_code_page, stringx& text,
                        int& code_page, bool& has_bom) {
  file_handle file(CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return GetLastError();
  std::vector<unsigned char> bytes;
  if (unsigned long err = read_all(file.get(), bytes)) return err;
  text = decode_file_bytes(bytes.data(), bytes.size(), preferred_code_page, code_page, has_bom);
  return 0;
}

unsigned long write_text(const stringx& name, int code_page, bool with_bom, const stringx& text) {
  file_handle file(CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return GetLastError();
  std::vector<char> bytes = encode_file_text(text, code_page, with_bom);
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD wrote = 0;
    if (!WriteFile(file.get(), bytes.data() + done, DWORD(bytes.size() - done), &wrote, nullptr))
      return GetLastError();
    if (wrote == 0) return ERROR_WRITE_FAULT;
    done += wrote;
  }
  return 0;
}

}  // namespace inifile_io
}  // namespace lk

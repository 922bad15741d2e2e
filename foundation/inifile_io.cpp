// Windows side of the INI file layer: whole-file reads and writes of local
// files through the kernel wrappers; a setup.ini or string file named by an
// http(s) URL is read through the URL seam, like every other URL the
// foundation opens. The decoding and encoding are the pure codec's.
#include "foundation/inifile_io.h"

#include <windows.h>

#include <memory>
#include <vector>

#include "foundation/exceptions.h"
#include "foundation/inifile_codec.h"
#include "foundation/kernel_wrappers.h"
#include "foundation/scoped_handles.h"
#include "foundation/url_source.h"

namespace lk {
namespace inifile_io {

namespace {

// Larger files are refused: the conversions count in int and a 32-bit
// process could not hold the wide copy anyway.
const DWORD kMaxFileBytes = 0x3FFFFFFF;

unsigned long error_of(const win32_exception& e) {
  return e.code() ? static_cast<unsigned long>(e.code()) : static_cast<unsigned long>(ERROR_READ_FAULT);
}

unsigned long last_error_or(unsigned long fallback) {
  DWORD e = GetLastError();
  return e ? e : fallback;
}

// The names fetched over HTTP: the scheme alone is enough.
bool names_http(const stringx& name) { return name.starts_with(L"http://") || name.starts_with(L"https://"); }

unsigned long read_url_bytes(const stringx& url, std::vector<unsigned char>& bytes) {
  std::unique_ptr<url_source> source;
  try {
    if (unsigned long err = open_url_source(url, &source)) return err;
    std::uint64_t size = source->size();
    if (size > kMaxFileBytes) return ERROR_FILE_TOO_LARGE;
    bytes.assign(std::size_t(size), 0);
    std::size_t total = 0;
    while (total < bytes.size()) {
      unsigned got = source->read(bytes.data() + total, unsigned(bytes.size() - total));
      if (got == 0) break;
      total += got;
    }
    bytes.resize(total);
  } catch (const win32_exception& e) {
    return error_of(e);
  }
  return 0;
}

unsigned long read_local_bytes(const stringx& path, std::vector<unsigned char>& bytes) {
  scoped_file_handle file(create_file(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return last_error_or(ERROR_OPEN_FAILED);
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file.get(), &size)) return last_error_or(ERROR_READ_FAULT);
  if (size.QuadPart > kMaxFileBytes) return ERROR_FILE_TOO_LARGE;
  bytes.assign(std::size_t(size.QuadPart), 0);
  std::size_t total = 0;
  while (total < bytes.size()) {
    DWORD got = 0;
    if (!ReadFile(file.get(), bytes.data() + total, DWORD(bytes.size() - total), &got, nullptr))
      return last_error_or(ERROR_READ_FAULT);
    if (got == 0) break;
    total += got;
  }
  bytes.resize(total);
  return 0;
}

}  // namespace

unsigned long read_text(const stringx& name, int preferred_code_page, stringx& text,
                        int& code_page, bool& has_bom) {
  std::vector<unsigned char> bytes;
  unsigned long err = names_http(name) ? read_url_bytes(name, bytes) : read_local_bytes(name, bytes);
  if (err) return err;
  return decode_file_bytes_or_keep(bytes, preferred_code_page, text, code_page, has_bom);
}

namespace {

unsigned long write_bytes(const stringx& name, const std::vector<char>& bytes) {
  scoped_file_handle file(create_file(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return last_error_or(ERROR_OPEN_FAILED);
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD wrote = 0;
    if (!WriteFile(file.get(), bytes.data() + done, DWORD(bytes.size() - done), &wrote, nullptr))
      return last_error_or(ERROR_WRITE_FAULT);
    if (wrote == 0) return ERROR_WRITE_FAULT;
    done += wrote;
  }
  if (!CloseHandle(file.release())) return last_error_or(ERROR_WRITE_FAULT);
  return 0;
}

}  // namespace

unsigned long write_text(const stringx& name, int code_page, bool with_bom, const stringx& text) {
  // Converted before the create, so a text the code page cannot take never
  // empties an existing file.
  std::vector<char> bytes;
  if (unsigned long err = encode_file_text(text, code_page, with_bom, bytes)) return err;
  // A URL has no handle to write through.
  if (names_http(name)) return ERROR_INVALID_HANDLE;
  // Written beside the file and put in its place once complete: a full disk
  // or a failed write leaves the old file whole, and no empty one.
  const stringx temporary = stringx::formatted(L"%s.%lx.tmp", name.c_str(), GetCurrentProcessId());
  unsigned long err = write_bytes(temporary, bytes);
  if (err == 0 && !MoveFileExW(temporary.c_str(), name.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    err = last_error_or(ERROR_WRITE_FAULT);
  if (err) delete_file(temporary.c_str());
  return err;
}

}  // namespace inifile_io
}  // namespace lk

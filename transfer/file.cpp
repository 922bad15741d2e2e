// lk::file: local files through the kernel, URLs through the HTTP source.
// Failures other than open's are thrown with the name the file was opened with.
#include "transfer/file.h"

#include "foundation/kernel_wrappers.h"
#include "transfer/source_names.h"

namespace lk {
namespace {

// The one place this file throws a local failure from.
[[noreturn]] void throw_file_error(const stringx& name, DWORD code) { throw file_exception(name, long(code)); }

// Closes without reporting a failed close: the handle is gone anyway, and
// neither the destructor nor a new open can report it.
void close_quietly(file& f) {
  try {
    f.close();
  } catch (const win32_exception&) {
  }
}

}  // namespace

file::~file() { close_quietly(*this); }

void file::fail() const {
  if (source_) throw internet_file_exception(name_, long(GetLastError()));
  throw_file_error(name_, GetLastError());
}

DWORD file::open(const stringx& name, DWORD access, DWORD share, DWORD flags_and_attributes,
                 DWORD disposition, SECURITY_ATTRIBUTES* security, HANDLE template_file) {
  close_quietly(*this);
  name_ = name;
  if (names_http_source(name)) {
    source_ = open_http_stream(L"rido::file", name, nullptr);
    if (!source_) {
      DWORD e = GetLastError();
      return e ? e : DWORD(ERROR_NOT_SUPPORTED);
    }
    return 0;
  }
  handle_ = create_file(name.c_str(), access, share, security, disposition, flags_and_attributes, template_file);
  if (handle_ == INVALID_HANDLE_VALUE) {
    DWORD e = GetLastError();
    return e ? e : DWORD(ERROR_OPEN_FAILED);
  }
  detect_bom();
  SetLastError(0);
  return 0;
}

void file::detect_bom() {
  has_bom_ = false;
  code_page_ = 0;
  LARGE_INTEGER size;
  if (!GetFileSizeEx(handle_, &size)) return;
  // One read of the first bytes: two hold a UTF-16 mark, three a UTF-8 one.
  const DWORD wanted = size.QuadPart >= 3 ? 3 : size.QuadPart >= 2 ? 2 : 0;
  unsigned char b[3] = {0, 0, 0};
  DWORD got = 0;
  if (wanted && SetFilePointer(handle_, 0, nullptr, FILE_BEGIN) == 0 &&
      ReadFile(handle_, b, wanted, &got, nullptr) && got == wanted) {
    if (b[0] == 0xFF && b[1] == 0xFE) code_page_ = 1200;
    if (b[0] == 0xFE && b[1] == 0xFF) code_page_ = 1201;
    if (wanted == 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) code_page_ = 65001;
  }
  has_bom_ = code_page_ != 0;
  SetFilePointer(handle_, 0, nullptr, FILE_BEGIN);
}

DWORD file::read(void* buffer, DWORD count) {
  if (count == DWORD(-1)) count = 1;
  DWORD got = 0;
  if (source_) {
    if (!source_->read_with_retries(buffer, count, &got)) fail();
    return got;
  }
  if (!ReadFile(handle_, buffer, count, &got, nullptr)) fail();
  return got;
}

DWORD file::seek(LONG distance, origin from, LONG* high) {
  if (source_) {
    long pos = source_->seek(distance, int(from) == FILE_BEGIN ? 0 : int(from) == FILE_CURRENT ? 1 : 2);
    if (pos < 0) fail();
    if (high) *high = 0;
    return DWORD(pos);
  }
  // Cleared first so that an old error is not mistaken for one of this call. Position 0x1FFFFFFFF,
  // for example, returns 0xFFFFFFFF with *high at 1 and no error, which is valid. Without `high`
  // the same low part is treated as a failure.
  SetLastError(0);
  DWORD pos = SetFilePointer(handle_, distance, high, DWORD(from));
  // All ones is a valid low part of a large position; only an error says so.
  if (pos == INVALID_SET_FILE_POINTER && (!high || GetLastError() != NO_ERROR)) fail();
  return pos;
}

DWORD file::get_size(DWORD* high) {
  if (source_) {
    long size = source_->get_size();
    if (size < 0) fail();
    if (high) *high = 0;
    return DWORD(size);
  }
  SetLastError(0);
  DWORD size = GetFileSize(handle_, high);
  if (size == INVALID_FILE_SIZE && (!high || GetLastError() != NO_ERROR)) fail();
  return size;
}

DWORD file::write(const void* buffer, DWORD count) {
  if (count == DWORD(-1)) count = 1;
  DWORD put = 0;
  if (!WriteFile(handle_, buffer, count, &put, nullptr)) throw_file_error(name_, GetLastError());
  return put;
}

// The default count has to be resolved here, because write would turn it into 1.
DWORD file::write_value(const void* buffer, DWORD count) { return write(buffer, count == DWORD(-1) ? 4 : count); }

DWORD file::write_text(const stringx& text) {
  std::vector<char> bytes = text.to_bytes(code_page_);
  if (bytes.empty()) return 0;
  return write(bytes.data(), DWORD(bytes.size()));
}

DWORD file::read_all_bytes(std::vector<std::uint8_t>& bytes) {
  DWORD high = 0;
  DWORD size = get_size(&high);
  if (high) throw_file_error(name_, ERROR_FILE_TOO_LARGE);
  if (size == 0) return 0;
  seek(0, begin);
  bytes.assign(std::size_t(size) + 2, 0);
  DWORD total = 0;
  while (total < size) {
    DWORD got = read(bytes.data() + total, size - total);
    if (got == 0) break;
    total += got;
  }
  bytes[total] = 0;
  bytes[total + 1] = 0;
  return total;
}

int file::read_all_text(stringx& text) {
  std::vector<std::uint8_t> bytes;
  DWORD n = read_all_bytes(bytes);
  const DWORD skip = DWORD(bom_length()) < n ? DWORD(bom_length()) : n;
  if (n == skip) return 0;
  stringx decoded;
  decoded.from_bytes(bytes.data() + skip, int(n - skip), code_page_);
  // Appended by insert, which the library keeps out of line (append is
  // expanded in place).
  text.insert(text.size(), decoded.data(), decoded.size());
  return code_page_ == 1200 || code_page_ == 1201 ? int(n - skip) : decoded.length();
}

// A page set here does not set has_bom_, so bom_length stays 0 and read_all_text skips nothing,
// even for 65001.
bool file::set_code_page(unsigned code_page) {
  if (has_bom_ && is_unicode_code_page()) return false;
  code_page_ = code_page;
  return true;
}

bool file::is_unicode_code_page() const { return code_page_ == 65001 || code_page_ == 1200 || code_page_ == 1201; }

int file::bom_length() const {
  if (!has_bom_) return 0;
  if (code_page_ == 1200 || code_page_ == 1201) return 2;
  return code_page_ == 65001 ? 3 : 0;
}

void file::set_file_time(const FILETIME* last_write, const FILETIME* creation, const FILETIME* last_access) {
  if (!SetFileTime(handle_, creation, last_access, last_write)) throw_file_error(name_, GetLastError());
}

void file::close() {
  source_.reset();
  has_bom_ = false;
  code_page_ = 0;
  if (handle_ == INVALID_HANDLE_VALUE) return;
  HANDLE h = handle_;
  handle_ = INVALID_HANDLE_VALUE;
  if (!CloseHandle(h)) throw_file_error(name_, GetLastError());
}

}  // namespace lk

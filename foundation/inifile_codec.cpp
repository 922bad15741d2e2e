// Byte-order marks and whole-file conversion for the INI layer. Pure code:
// the conversions are those of stringx (UTF-16 directly, the rest through
// the platform's multibyte conversion).
#include "foundation/inifile_codec.h"

#include <climits>
#include <cstring>

namespace lk {

byte_order_mark detect_byte_order_mark(const unsigned char* bytes, std::size_t count) {
  // The length is tested before the bytes are read, so a null pointer or a very short file falls
  // through to the result without a mark.
  if (bytes && count >= 2) {
    if (bytes[0] == 0xFF && bytes[1] == 0xFE) return {code_page_utf16le, 2};
    if (bytes[0] == 0xFE && bytes[1] == 0xFF) return {code_page_utf16be, 2};
  }
  if (bytes && count >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
    return {code_page_utf8, 3};
  return {code_page_ansi, 0};
}

bool is_unicode_code_page(int code_page) {
  return code_page == code_page_utf16le || code_page == code_page_utf16be || code_page == code_page_utf8;
}

unsigned long decode_file_bytes(const void* bytes, std::size_t count, int preferred_code_page,
                                stringx& text, int& code_page, bool& has_bom) {
  const unsigned char* b = static_cast<const unsigned char*>(bytes);
  byte_order_mark mark = detect_byte_order_mark(b, count);
  has_bom = mark.length != 0;
  code_page = mark.code_page;
  // A mark in the file beats the caller's choice: with 1200 preferred, a file starting EF BB BF is
  // still read as 65001. Without a mark 1200 is used, and -1 leaves the ANSI page 0.
  if (!has_bom && preferred_code_page != code_page_none) code_page = preferred_code_page;
  text.clear();
  // Cannot go below zero, since a mark is reported only when the file is long enough to hold it. A
  // file with nothing but a mark succeeds with empty text, and its code page and mark are still
  // reported.
  std::size_t rest = b ? count - std::size_t(mark.length) : 0;
  if (rest == 0) return 0;
  // The conversions count in int; the file layer refuses larger files.
  if (rest > std::size_t(INT_MAX)) return kNoTranslation;
  text.from_bytes(b + mark.length, int(rest), unsigned(code_page));
  bool utf16 = code_page == code_page_utf16le || code_page == code_page_utf16be;
  // Empty text from real bytes means the conversion failed. UTF-16 is exempt because a single
  // leftover byte is dropped and rightly leaves nothing.
  return text.empty() && !utf16 ? kNoTranslation : 0;
}

unsigned long encode_file_text(const stringx& text, int code_page, bool with_bom, std::vector<char>& out) {
  if (code_page == code_page_none) code_page = code_page_ansi;
  const char* mark = "";
  if (with_bom) {
    if (code_page == code_page_utf16le) mark = "\xFF\xFE";
    if (code_page == code_page_utf16be) mark = "\xFE\xFF";
    if (code_page == code_page_utf8) mark = "\xEF\xBB\xBF";
  }
  out.assign(mark, mark + std::strlen(mark));
  std::vector<char> body = text.to_bytes(unsigned(code_page));
  if (body.empty() && !text.empty()) return kNoTranslation;
  out.insert(out.end(), body.begin(), body.end());
  return 0;
}

unsigned long decode_file_bytes_or_keep(const std::vector<unsigned char>& bytes, int preferred_code_page,
                                        stringx& text, int& code_page, bool& has_bom) {
  // Decoding goes into locals that are handed over after success; decode_file_bytes itself clears
  // its text before it can fail.
  stringx decoded;
  int used_code_page = 0;
  bool bom = false;
  if (unsigned long err = decode_file_bytes(bytes.data(), bytes.size(), preferred_code_page, decoded, used_code_page, bom))
    return err;
  text = decoded;
  code_page = used_code_page;
  has_bom = bom;
  return 0;
}

}  // namespace lk

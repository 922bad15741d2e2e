// Bytes of a whole text file to wide text and back: byte-order-mark
// detection (UTF-16 LE/BE, UTF-8) and code-page conversion. Pure code; the
// system conversion is reached through platform.h.
#pragma once
#include <cstddef>
#include <vector>

#include "foundation/stringx.h"

namespace lk {

enum : int {
  code_page_ansi = 0,
  code_page_utf16le = 1200,
  code_page_utf16be = 1201,
  code_page_utf8 = 65001,
  code_page_none = -1,  // no code page chosen yet
};

// The mark at the start of a file: FF FE gives 1200, FE FF 1201 (both tested
// when the file has at least 2 bytes), EF BB BF 65001 (at least 3 bytes).
// Without a mark: code page 0 and length 0.
struct byte_order_mark {
  int code_page;
  int length;
};
byte_order_mark detect_byte_order_mark(const unsigned char* bytes, std::size_t count);

// True for the code pages whose mark is written: 1200, 1201, 65001.
bool is_unicode_code_page(int code_page);

// Returned when the code page cannot convert the text (an unknown code page,
// for instance): ERROR_NO_UNICODE_TRANSLATION.
const unsigned long kNoTranslation = 1113;

// Decodes a whole file into `text`. Its mark decides the code page; without
// a mark, `preferred_code_page` applies unless it is -1 (then the ANSI code
// page 0). `code_page` and `has_bom` receive what was used. An odd trailing
// byte of a UTF-16 file is dropped; embedded zero characters are kept.
// Returns 0, or kNoTranslation when bytes were there but none could be
// decoded.
unsigned long decode_file_bytes(const void* bytes, std::size_t count, int preferred_code_page,
                                stringx& text, int& code_page, bool& has_bom);

// decode_file_bytes that leaves the outputs untouched when it fails.
unsigned long decode_file_bytes_or_keep(const std::vector<unsigned char>& bytes, int preferred_code_page,
                                        stringx& text, int& code_page, bool& has_bom);

// Encodes a whole file into `out`: the mark first when `with_bom` and the
// code page is a Unicode one, then the text (-1 means the ANSI code page 0).
// Returns 0, or kNoTranslation when the code page cannot take the text.
unsigned long encode_file_text(const stringx& text, int code_page, bool with_bom, std::vector<char>& out);

}  // namespace lk

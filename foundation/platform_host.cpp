// Portable stand-in for platform.h on the host build: a thread-local last
// error, UTF-8 for code page 65001 and Latin-1 for every other code page.
#include <cstdlib>
#include <cstring>

#include "foundation/platform.h"

namespace lk {
namespace platform {

namespace {
// Only set_last_error changes this; the conversions below report failure by returning 0 and leave
// it alone.
thread_local unsigned long g_last_error = 0;

// Decodes one UTF-8 sequence; invalid bytes become U+FFFD.
unsigned decode_utf8(const unsigned char* s, int n, int& used) {
  unsigned c = s[0];
  int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
  // A bad or cut sequence uses up one byte only, so the caller always advances and tries again at
  // the very next byte.
  used = 1;
  if (extra < 0 || extra >= n) return extra == 0 ? c : 0xFFFD;
  // The mask keeps the payload bits of the lead byte. E2 82 AC starts with 2, then gives 0x82 and
  // finally 0x20AC.
  unsigned v = extra == 0 ? c : c & (0x3F >> extra);
  for (int i = 1; i <= extra; ++i) {
    if ((s[i] & 0xC0) != 0x80) return 0xFFFD;
    v = (v << 6) | (s[i] & 0x3F);
  }
  used = extra + 1;
  return v;
}
}  // namespace

unsigned long last_error() { return g_last_error; }
void set_last_error(unsigned long code) { g_last_error = code; }

int multibyte_to_wide(unsigned code_page, const char* src, int src_len, wchar_t* dst, int dst_len) {
  if (!src) return 0;
  // A negative length means terminated text, and the terminator is converted and counted too; with
  // an explicit length none is added.
  if (src_len < 0) src_len = int(std::strlen(src)) + 1;
  const unsigned char* s = reinterpret_cast<const unsigned char*>(src);
  int out = 0;
  for (int i = 0; i < src_len;) {
    unsigned c;
    int used = 1;
    if (code_page == 65001) c = decode_utf8(s + i, src_len - i, used);
    else c = s[i];
    i += used;
    int units = c >= 0x10000 ? 2 : 1;
    if (dst && dst_len) {
      // A destination that is too small gives 0, though the units before this point have already
      // been written.
      if (out + units > dst_len) return 0;
      if (units == 2) {
        // Characters above U+FFFF are stored as a UTF-16 pair even where wchar_t is wider: U+1F600
        // becomes D83D DE00.
        dst[out] = wchar_t(0xD800 + ((c - 0x10000) >> 10));
        dst[out + 1] = wchar_t(0xDC00 + ((c - 0x10000) & 0x3FF));
      } else {
        dst[out] = wchar_t(c);
      }
    }
    out += units;
  }
  return out;
}

int wide_to_multibyte(unsigned code_page, const wchar_t* src, int src_len, char* dst, int dst_len) {
  if (!src) return 0;
  if (src_len < 0) { src_len = 0; while (src[src_len]) ++src_len; ++src_len; }
  int out = 0;
  for (int i = 0; i < src_len; ++i) {
    // Cut to 16 bits because the text is treated as UTF-16 units whatever the size of wchar_t.
    unsigned c = static_cast<unsigned short>(src[i]);
    char buf[4];
    int n = 0;
    if (code_page != 65001) {
      buf[n++] = c < 0x100 ? char(c) : '?';
    } else {
      if (c >= 0xD800 && c < 0xDC00 && i + 1 < src_len) {
        unsigned lo = static_cast<unsigned short>(src[i + 1]);
        // A valid pair becomes one character and the extra step skips its second half. A surrogate
        // without its partner falls through to the three-byte form.
        if (lo >= 0xDC00 && lo < 0xE000) { c = 0x10000 + ((c - 0xD800) << 10) + (lo - 0xDC00); ++i; }
      }
      if (c < 0x80) buf[n++] = char(c);
      else if (c < 0x800) { buf[n++] = char(0xC0 | (c >> 6)); buf[n++] = char(0x80 | (c & 0x3F)); }
      else if (c < 0x10000) { buf[n++] = char(0xE0 | (c >> 12)); buf[n++] = char(0x80 | ((c >> 6) & 0x3F)); buf[n++] = char(0x80 | (c & 0x3F)); }
      else { buf[n++] = char(0xF0 | (c >> 18)); buf[n++] = char(0x80 | ((c >> 12) & 0x3F)); buf[n++] = char(0x80 | ((c >> 6) & 0x3F)); buf[n++] = char(0x80 | (c & 0x3F)); }
    }
    if (dst && dst_len) {
      // A character is written whole or not at all, so no partial sequence is left at the end.
      if (out + n > dst_len) return 0;
      std::memcpy(dst + out, buf, std::size_t(n));
    }
    out += n;
  }
  return out;
}

// Not 65001, so text converted with this page takes the Latin-1 branch above.
unsigned thread_ansi_code_page() { return 1252; }

wchar_t* alloc_system_string(const wchar_t* text, unsigned length) {
  // The extra zeroed element terminates the string, and null text gives a zero-filled buffer of
  // that length. The caller releases it with free_system_string.
  wchar_t* p = static_cast<wchar_t*>(std::calloc(length + 1, sizeof(wchar_t)));
  if (p && text) std::memcpy(p, text, length * sizeof(wchar_t));
  return p;
}
void free_system_string(wchar_t* bstr) { std::free(bstr); }

}  // namespace platform
}  // namespace lk

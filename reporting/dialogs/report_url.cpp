// Building and checking the error-report address.
#include "reporting/dialogs/report_url.h"

#include <cstdint>

#include "ui/text_format.h"

namespace {

const wchar_t kHex[] = L"0123456789ABCDEF";

bool unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

// Characters of RFC 3986 that an address may carry as they are.
bool allowed_in_address(unsigned char c) {
  if (unreserved(c)) return true;
  for (const char* p = ":/?#[]@!$&'()*+,;=%"; *p; ++p)
    if (c == static_cast<unsigned char>(*p)) return true;
  return false;
}

// Encodes every UTF-8 byte of `text` for which keep() is false. A
// surrogate pair is one code point; a lone surrogate is encoded as it stands.
template <class Keep>
stringx encode_bytes(const stringx& text, Keep keep) {
  stringx out;
  auto put = [&](unsigned c) {
    wchar_t piece[] = {wchar_t(c), 0, 0, 0};
    if (!keep(static_cast<unsigned char>(c))) {
      piece[0] = L'%';
      piece[1] = kHex[c >> 4];
      piece[2] = kHex[c & 15];
    }
    out += piece;
  };
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    std::uint32_t c = std::uint16_t(text[i]);
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && std::uint16_t(text[i + 1]) >= 0xDC00 &&
        std::uint16_t(text[i + 1]) < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (std::uint16_t(text[i + 1]) - 0xDC00);
      ++i;
    }
    // The bytes after the first, each carrying six bits.
    const int more = c < 0x80 ? 0 : c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
    put(more ? ((0xFFu << (7 - more)) & 0xFF) | (c >> (6 * more)) : c);
    for (int k = more - 1; k >= 0; --k) put(0x80 | ((c >> (6 * k)) & 0x3F));
  }
  return out;
}

bool starts_with_ascii_nocase(const stringx& s, const wchar_t* prefix) {
  int i = 0;
  for (; prefix[i]; ++i) {
    if (i >= int(s.size())) return false;
    wchar_t c = s[i];
    if (c >= L'A' && c <= L'Z') c = wchar_t(c - L'A' + L'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

stringx percent_encode(const stringx& text) { return encode_bytes(text, unreserved); }

stringx report_url(const stringx& url_template, std::int32_t result_code, std::int32_t first_error_code,
                   const stringx& error_info) {
  const stringx code = stringx::formatted(L"%ld", long(result_code));
  const stringx first = stringx::formatted(L"%x", unsigned(first_error_code));
  const stringx info = percent_encode(error_info);
  const wchar_t* args[] = {code.c_str(), first.c_str(), info.c_str()};
  return encode_bytes(format_with_texts(url_template.c_str(), args, 3), allowed_in_address);
}

bool is_web_url(const stringx& url) {
  for (const wchar_t* scheme : {L"http://", L"https://"}) {
    const int length = int(lk::wlen(scheme));
    if (starts_with_ascii_nocase(url, scheme) && int(url.size()) > length && url[length] != L'/') return true;
  }
  return false;
}

// Building and checking the error-report address.
#include "reporting/dialogs/report_url.h"

#include <cstdint>

#include "ui/text_format.h"

namespace {

const wchar_t kHex[] = L"0123456789ABCDEF";

// Plain ASCII ranges keep the result independent of the locale, and bytes from 0x80 up always
// fail.
bool unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

// Characters of RFC 3986 that an address may carry as they are.
bool allowed_in_address(unsigned char c) {
  if (unreserved(c)) return true;
  // The percent sign must stay in this list: report_url passes text that is already encoded
  // through here, and "%20" would otherwise become "%2520".
  for (const char* p = ":/?#[]@!$&'()*+,;=%"; *p; ++p)
    if (c == static_cast<unsigned char>(*p)) return true;
  return false;
}

// Encodes every UTF-8 byte of `text` for which keep() is false.
template <class Keep>
stringx encode_bytes(const stringx& text, Keep keep) {
  stringx out;
  auto put = [&](unsigned char c) {
    wchar_t piece[] = {wchar_t(c), 0, 0, 0};
    if (!keep(c)) {
      piece[0] = L'%';
      piece[1] = kHex[c >> 4];
      piece[2] = kHex[c & 15];
    }
    out += piece;
  };
  lk::each_utf8_byte(text.c_str(), text.size(), put);
  return out;
}

// Only s is lowered, so the prefix must be given in lower case.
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
  // The error text is encoded with the stricter set before it is inserted, so an "&" or "#" in it
  // becomes "%26" or "%23" and cannot split the address.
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

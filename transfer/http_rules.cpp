// Request headers, user-information slashes, rate and piece sizes of the
// HTTP download, as plain computations on numbers and strings.
#include "transfer/http_rules.h"

#include "transfer/url_schemes.h"

namespace lk {
namespace http_rules {

stringx request_headers(std::uint32_t range_start, const wchar_t* extra_headers) {
  stringx headers;
  bool extra = extra_headers && *extra_headers;
  if (range_start != 0) {
    headers.format(L"Range: bytes=%u-", unsigned(range_start));
    if (extra) headers.append(L"\r\n");
  }
  if (extra) headers.append(extra_headers);
  return headers;
}

bool has_user_info(const stringx& url) {
  int slashes = 0;
  for (wchar_t c : url) {
    if (c == L'@') return true;
    if (c == L'/' && ++slashes == 3) return false;
  }
  return false;
}

stringx user_info_slashes_to_backslashes(const stringx& canonical_url) {
  stringx result(canonical_url);
  int at = result.find(L'@');
  if (at < 0) return result;
  int slashes = 0;
  for (int i = 0; i < at; ++i) {
    if (result[i] != L'/') continue;
    if (++slashes > 2) result[i] = L'\\';
  }
  return result;
}

std::uint32_t transfer_rate(std::uint32_t bytes, std::uint32_t milliseconds) {
  if (milliseconds == 0) return bytes;
  std::uint32_t result = 0;
  for (std::uint32_t k = 10; k <= 1000 && result == 0; k *= 10) {
    std::uint32_t b = bytes, ms = milliseconds;
    while (b > 0xFFFFFFFFu / k) {
      b /= 2;
      ms = ms > 1 ? ms / 2 : 1;
    }
    std::uint32_t scaled = k * b / ms;
    // A rate beyond 32 bits (bytes in a window of a few milliseconds) stays
    // at the limit rather than wrapping round to a small number.
    std::uint32_t per_ms = scaled / k;
    if (scaled <= 0xFFFFFFFFu / 1000) result = scaled * 1000 / k;
    else result = per_ms > 0xFFFFFFFFu / 1000 ? 0xFFFFFFFFu : per_ms * 1000;
  }
  return result;
}

std::uint32_t read_piece_size(std::uint32_t previous, std::uint32_t rate, std::uint32_t wanted) {
  std::uint64_t in_time = std::uint64_t(rate) * piece_milliseconds / 1000;
  std::uint64_t doubled = std::uint64_t(previous) * 2;
  std::uint64_t piece = in_time < doubled ? in_time : doubled;
  if (piece < first_piece) piece = first_piece;
  if (piece > max_piece) piece = max_piece;
  return piece < wanted ? std::uint32_t(piece) : wanted;
}

std::uint32_t redirect_refusal(const stringx& from, const stringx& to) {
  const std::uint32_t https_to_http = 12040, redirect_failed = 12156;
  if (to.starts_with(url_schemes::https)) return 0;
  if (!to.starts_with(url_schemes::http)) return redirect_failed;
  return from.starts_with(url_schemes::https) ? https_to_http : 0;
}

}  // namespace http_rules
}  // namespace lk

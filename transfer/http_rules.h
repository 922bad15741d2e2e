// The pure rules of the HTTP download: the headers of a request, the user-
// information slash rule of a URL, the transfer rate of a measured window,
// the size of the next read and which redirects are followed. No system
// call; compiled by the host build.
#pragma once
#include <cstdint>

#include "foundation/stringx.h"

namespace lk {
namespace http_rules {

// The headers of the next request: "Range: bytes=<start>-" when start is not
// 0 (followed by CR LF only when extra headers follow), then the extra ones.
stringx request_headers(std::uint32_t range_start, const wchar_t* extra_headers);

// Whether the URL carries user information: an '@' before the third '/'.
bool has_user_info(const stringx& url);

// Replaces every '/' after the scheme's two slashes and before the first '@'
// by a backslash, so that a user name written domain/user (or with an
// encoded slash) reaches the server as domain\user.
stringx user_info_slashes_to_backslashes(const stringx& canonical_url);

// Bytes per second of a window of `bytes` measured over `milliseconds`; a
// window of 0 ms gives its byte count. Unsigned 32-bit arithmetic that
// halves both counts instead of overflowing.
std::uint32_t transfer_rate(std::uint32_t bytes, std::uint32_t milliseconds);

// Bounds of one read: the first piece, the largest, and the time one piece
// may take at the measured rate.
constexpr std::uint32_t first_piece = 1500;
constexpr std::uint32_t max_piece = 256 * 1024;
constexpr std::uint32_t piece_milliseconds = 250;

// The next read's size: as much as arrives in piece_milliseconds at `rate`
// (bytes per second, 0 before any measurement), but at most twice the
// previous piece, within first_piece..max_piece, never more than `wanted`.
std::uint32_t read_piece_size(std::uint32_t previous, std::uint32_t rate, std::uint32_t wanted);

// Redirects one request follows before it fails.
constexpr unsigned max_redirects = 10;

// Whether a request for `from` may follow a redirect to `to` (absolute
// URLs): 0 when it may; ERROR_INTERNET_HTTPS_TO_HTTP_ON_REDIR (12040) for a
// secure source sent to a plain one; ERROR_HTTP_REDIRECT_FAILED (12156) for
// any scheme other than http and https.
std::uint32_t redirect_refusal(const stringx& from, const stringx& to);

}  // namespace http_rules
}  // namespace lk

// The pure rules of the HTTP download: the headers of a request, the user-
// information slash rule of a URL, the transfer rate of a measured window
// and the size of the next read. No system call; compiled by the host build.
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

// The next read's size: 1500 bytes, or 15 seconds' worth at `rate` (at least
// 1) once the window spans more than 10000 ms and holds bytes; never more
// than `wanted`.
std::uint32_t read_piece_size(std::uint32_t window_ms, std::uint32_t window_bytes, std::uint32_t rate,
                              std::uint32_t wanted);

}  // namespace http_rules
}  // namespace lk

// The process-wide last operating-system error that the file-system,
// registry and process helpers leave for their callers, and its HRESULT form.
#pragma once
#include <cstdint>

namespace lk {

// Set to 0 when a recording helper starts, to the Windows error code (or the
// code carried by a caught exception) when one of its steps fails.
extern std::int32_t last_os_error;

// A positive value v becomes 0x80070000 | (v & 0xFFFF); 0 and negative
// values are returned unchanged.
inline std::int32_t hresult_from_os_error(std::int32_t v) {
  return v > 0 ? std::int32_t(0x80070000u | (std::uint32_t(v) & 0xFFFFu)) : v;
}
inline std::int32_t last_os_error_hresult() { return hresult_from_os_error(last_os_error); }

}  // namespace lk

// The seam through which the transfer estimates get their texts: the string
// lookup by id in the current language and its template filling live in
// ui/, above this layer, so the launcher hands an implementation in.
#pragma once
#include <cstdint>

#include "foundation/stringx.h"

namespace lk {

// Ids of the transfer texts in the string table.
enum transfer_string_id : unsigned {
  kStringHourUnit = 1615,         // "hr"
  kStringMinuteUnit = 1616,       // "min"
  kStringSecondUnit = 1617,       // "sec"
  kStringMegabytes = 1618,        // "MB"
  kStringKilobytes = 1619,        // "KB"
  kStringTimeLeftPrefix = 1622,   // "Estimated time remaining: "
  kStringTransferLine = 1623,     // "%d %s of %d %s downloaded at %01d.%01d %s%s"
  kStringPerSecond = 1880,        // "/s"
};

class transfer_strings {
 public:
  virtual ~transfer_strings() = default;
  // The text of `id` in the current language; empty when there is none.
  virtual stringx text(unsigned id) const = 0;
  // `templ` with its positional markers (%1..%9) replaced by `args`; a marker
  // beyond `count` becomes "?" (format_positional of the string lookup).
  virtual stringx fill_positional(const stringx& templ, const wchar_t* const* args, int count) const = 0;
  // `templ` with its printf-style conversions fed, in order, with the texts
  // of `args`; a conversion beyond `count` inserts nothing (format_with_texts).
  virtual stringx fill_in_order(const stringx& templ, const wchar_t* const* args, int count) const = 0;
};

// Milliseconds since some start, wrapping at 32 bits (GetTickCount).
typedef std::uint32_t (*tick_clock)();

// The system's tick count; the clock of the product (not in the host build).
std::uint32_t system_ticks();

}  // namespace lk

// The progress page's time-left and rate texts while the setup engine
// transfers package data (its transfer events): what to write, and when a
// reported rate is to be rewritten. Pure code; the caller owns the window.
#pragma once
#include <cstdint>

#include "foundation/stringx.h"
#include "transfer/transfer_strings.h"

namespace lk {

struct engine_progress_texts {
  stringx time_left;  // for the time-left value; empty: leave it as it is
  stringx rate;       // for the rate value
};

// The texts after a progress event: false (nothing to write) while less
// than a whole second has passed since `start_tick` or nothing is done.
// The rate is done / whole seconds, in "KB" or "MB" (fixed words) with the
// per-second suffix of the table; the time left is "2 min 5 sec" in the
// table's units (no hours), empty when nothing is left or the rate is 0.
bool engine_progress_update(const transfer_strings& strings, std::uint32_t start_tick, std::uint32_t now,
                            std::uint64_t total, std::uint64_t done, engine_progress_texts* out);

// "1.5 KB/s": tenths truncated, kilobytes up to 1048576 bytes per second,
// megabytes above.
stringx engine_rate_text(std::uint64_t bytes_per_second, const stringx& kilobytes, const stringx& megabytes,
                         const stringx& per_second);

// The same text with the table's unit words, for a rate the engine reports.
stringx engine_reported_rate_text(const transfer_strings& strings, std::uint32_t bytes_per_second);

// Which of the engine's rate reports rewrite the rate text: not a rate of 0
// or a repeat of the last one; the first always; later ones at least
// `interval_ms` after the last rewrite.
class engine_rate_reports {
 public:
  explicit engine_rate_reports(std::uint32_t interval_ms = 100) : interval_ms_(interval_ms) {}
  // True when the text is to be rewritten for this report.
  bool report(std::uint32_t bytes_per_second, std::uint32_t now);

 private:
  std::uint32_t interval_ms_;
  std::uint32_t last_rate_ = 0;
  std::uint32_t last_write_ = 0;
  bool written_ = false;
};

}  // namespace lk

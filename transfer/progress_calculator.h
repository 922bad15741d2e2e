// ProgressCalculator: a download's percentage, rate and time left, and the
// "time remaining" and "downloaded at" lines of the prerequisite dialog.
// Pure code: texts come through transfer_strings, time through a tick clock.
#pragma once
#include <cstdint>

#include "foundation/stringx.h"
#include "transfer/transfer_strings.h"

namespace lk {

class ProgressCalculator {
 public:
  // Loads the units and the prefix from `strings`, which must outlive the
  // calculator. Missing texts are empty; nothing fails.
  explicit ProgressCalculator(const transfer_strings& strings, tick_clock clock = system_ticks);
  virtual ~ProgressCalculator();
  ProgressCalculator(const ProgressCalculator&) = delete;
  ProgressCalculator& operator=(const ProgressCalculator&) = delete;

  // Stores the bytes expected and the current tick.
  void start(std::uint64_t total);

  // Stores `done` and reports: percent of the total (0 for a total of 0,
  // never above 100); the rate in bytes per second over the whole seconds
  // since start (0 within the first second); the seconds left at that rate
  // (0 while the rate is 0 or when nothing is left). Null outs are skipped.
  void update(std::uint64_t done, std::uint32_t* percent, std::uint32_t* rate, std::uint32_t* seconds_left);

  // The prefix, one more space, then "1 hr 2 min 5 sec": hours and minutes
  // only when not 0, the seconds always.
  stringx time_left_text(std::uint32_t seconds) const;

  // "512 KB of 2048 KB downloaded at 1.5 KB/s" from the transfer line of the
  // string table (a template with positional markers takes %1 done, %2
  // total, %3 rate, %4 unit); KB up to 1048576 bytes per second, MB above.
  // Empty when the rate is 0. A total of 0 means the stored total.
  stringx transfer_text(std::uint32_t rate, std::uint64_t done, std::uint64_t total = 0) const;

  std::uint64_t total() const { return total_; }
  std::uint64_t done() const { return done_; }

 private:
  const transfer_strings& strings_;
  tick_clock clock_;
  std::uint32_t start_tick_ = 0;
  std::uint64_t total_ = 0;
  std::uint64_t done_ = 0;
  stringx hour_unit_, minute_unit_, second_unit_, prefix_;
};

// Whether a template uses positional markers (%1..%9) rather than
// printf-style conversions; "%%" is a literal percent sign in both.
bool has_positional_markers(const stringx& templ);

}  // namespace lk

// The engine transfer texts: integer arithmetic, 64 bits wide where a rate
// is multiplied.
#include "transfer/engine_transfer_texts.h"

namespace lk {
namespace {

// "2 min 5 sec", "2 min" or "5 sec" into `text`; empty for 0 seconds.
void write_time_left(const transfer_strings& strings, std::uint64_t seconds_left, stringx& text) {
  const std::uint64_t minutes = seconds_left / 60, seconds = seconds_left % 60;
  text.clear();
  if (minutes > 0) text.format(L"%llu %s", minutes, strings.text(kStringMinuteUnit).c_str());
  if (seconds > 0)
    text.format(text.empty() ? L"%s%llu %s" : L"%s %llu %s", text.c_str(), seconds,
                strings.text(kStringSecondUnit).c_str());
}

stringx rate_text(std::uint64_t bytes_per_second, const wchar_t* kilobytes, const wchar_t* megabytes,
                  const wchar_t* per_second) {
  const bool mega = bytes_per_second > 0x100000u;
  const std::uint64_t v = (bytes_per_second * 10) >> (mega ? 20 : 10);
  return stringx::formatted(L"%llu.%llu %s%s", v / 10, v % 10, mega ? megabytes : kilobytes, per_second);
}

}  // namespace

bool engine_progress_update(const transfer_strings& strings, std::uint32_t start_tick, std::uint32_t now,
                            std::uint64_t total, std::uint64_t done, engine_progress_texts* out) {
  const std::uint32_t elapsed = (now - start_tick) / 1000;
  if (elapsed == 0 || done == 0) return false;
  const std::uint64_t rate = done / elapsed;
  // A rate under one byte per second, or more done than announced, leaves
  // no time to tell (and no division by zero).
  if (rate && done < total) write_time_left(strings, (total - done) / rate, out->time_left);
  else out->time_left.clear();
  out->rate = rate_text(rate, L"KB", L"MB", strings.text(kStringPerSecond).c_str());
  return true;
}

stringx engine_rate_text(std::uint64_t bytes_per_second, const stringx& kilobytes, const stringx& megabytes,
                         const stringx& per_second) {
  return rate_text(bytes_per_second, kilobytes.c_str(), megabytes.c_str(), per_second.c_str());
}

stringx engine_reported_rate_text(const transfer_strings& strings, std::uint32_t bytes_per_second) {
  return engine_rate_text(bytes_per_second, strings.text(kStringKilobytes), strings.text(kStringMegabytes),
                          strings.text(kStringPerSecond));
}

bool engine_rate_reports::report(std::uint32_t bytes_per_second, std::uint32_t now) {
  if (bytes_per_second == 0 || bytes_per_second == last_rate_) return false;
  last_rate_ = bytes_per_second;
  // The interval counts from the last rewrite, so reports that come faster
  // than it still refresh the text once per interval.
  if (written_ && now - last_write_ < interval_ms_) return false;
  written_ = true;
  last_write_ = now;
  return true;
}

}  // namespace lk

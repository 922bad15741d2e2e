// The engine transfer texts: integer arithmetic, 64 bits wide where a rate
// is multiplied.
#include "transfer/engine_transfer_texts.h"

namespace lk {
namespace {

stringx decimal(std::uint64_t v) { return stringx::formatted(L"%llu", static_cast<unsigned long long>(v)); }

stringx time_left_text(const transfer_strings& strings, std::uint64_t seconds_left) {
  const std::uint64_t minutes = seconds_left / 60, seconds = seconds_left % 60;
  stringx text;
  if (minutes > 0) text = decimal(minutes) + L" " + strings.text(kStringMinuteUnit);
  if (seconds > 0) {
    stringx sec = decimal(seconds) + L" " + strings.text(kStringSecondUnit);
    text = text.empty() ? sec : text + L" " + sec;
  }
  return text;
}

}  // namespace

bool engine_progress_update(const transfer_strings& strings, std::uint32_t start_tick, std::uint32_t now,
                            std::uint64_t total, std::uint64_t done, engine_progress_texts* out) {
  const std::uint32_t elapsed = (now - start_tick) / 1000;
  if (elapsed == 0 || done == 0) return false;
  const std::uint64_t rate = done / elapsed;
  // A rate under one byte per second, or more done than announced, leaves
  // no time to tell (and no division by zero).
  out->time_left = rate && done < total ? time_left_text(strings, (total - done) / rate) : stringx();
  out->rate = engine_rate_text(rate, L"KB", L"MB", strings.text(kStringPerSecond));
  return true;
}

stringx engine_rate_text(std::uint64_t bytes_per_second, const stringx& kilobytes, const stringx& megabytes,
                         const stringx& per_second) {
  const bool mega = bytes_per_second > 0x100000u;
  const std::uint64_t v = (bytes_per_second * 10) >> (mega ? 20 : 10);
  return decimal(v / 10) + L"." + decimal(v % 10) + L" " + (mega ? megabytes : kilobytes) + per_second;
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

// ProgressCalculator's arithmetic and texts. Integer arithmetic only, 64 bits
// wide wherever a byte count is multiplied, so no count can overflow.
#include "transfer/progress_calculator.h"

#include <limits>

namespace lk {
namespace {

std::uint32_t clamp32(std::uint64_t v) {
  return v > std::numeric_limits<std::uint32_t>::max() ? std::numeric_limits<std::uint32_t>::max()
                                                       : std::uint32_t(v);
}

// The decimal digits of v, written backwards into the end of `digits`.
const wchar_t* decimal(std::uint64_t v, wchar_t (&digits)[24]) {
  wchar_t* p = digits + 23;
  *p = 0;
  do {
    *--p = wchar_t(L'0' + v % 10);
    v /= 10;
  } while (v);
  return p;
}

}  // namespace

ProgressCalculator::ProgressCalculator(const transfer_strings& strings, tick_clock clock)
    : strings_(strings), clock_(clock) {
  static const struct {
    stringx ProgressCalculator::*field;
    unsigned id;
    bool spaced;  // one space after the text
  } loaded[] = {{&ProgressCalculator::hour_unit_, kStringHourUnit, true},
                {&ProgressCalculator::minute_unit_, kStringMinuteUnit, true},
                {&ProgressCalculator::second_unit_, kStringSecondUnit, false},
                {&ProgressCalculator::prefix_, kStringTimeLeftPrefix, false}};
  for (const auto& l : loaded) {
    stringx& field = this->*l.field;
    field = strings_.text(l.id);
    if (l.spaced) field.format(L"%s ", field.c_str());
  }
}

ProgressCalculator::~ProgressCalculator() = default;

void ProgressCalculator::start(std::uint64_t total) {
  total_ = total;
  done_ = 0;
  start_tick_ = clock_();
}

void ProgressCalculator::update(std::uint64_t done, std::uint32_t* percent, std::uint32_t* rate,
                                std::uint32_t* seconds_left) {
  done_ = done;
  // done * 100 / total rather than done / (total / 100): the latter reads
  // 199 % at the end of a 199-byte file and 0 % for every file under 100 bytes.
  std::uint64_t p = total_ ? (done > total_ ? 100 : done * 100 / total_) : 0;
  std::uint32_t elapsed = clock_() - start_tick_;  // wraps with the tick count
  std::uint32_t r = elapsed > 1000 ? clamp32(done / (elapsed / 1000)) : 0;
  std::uint32_t left = r && done < total_ ? clamp32((total_ - done) / r) : 0;
  if (percent) *percent = std::uint32_t(p);
  if (rate) *rate = r;
  if (seconds_left) *seconds_left = left;
}

stringx ProgressCalculator::time_left_text(std::uint32_t seconds) const {
  stringx text;
  text.format(L"%s ", prefix_.c_str());
  if (seconds / 3600) text.format(L"%s%u %s", text.c_str(), seconds / 3600, hour_unit_.c_str());
  if (seconds % 3600 / 60) text.format(L"%s%u %s", text.c_str(), seconds % 3600 / 60, minute_unit_.c_str());
  text.format(L"%s%u %s", text.c_str(), seconds % 60, second_unit_.c_str());
  return text;
}

stringx ProgressCalculator::transfer_text(std::uint32_t rate, std::uint64_t done, std::uint64_t total) const {
  if (rate == 0) return stringx();
  if (total == 0) total = total_;
  const bool megabytes = rate > 0x100000u;
  const unsigned shift = megabytes ? 20 : 10;  // the divisor 1048576 or 1024
  const stringx unit = strings_.text(megabytes ? kStringMegabytes : kStringKilobytes);
  // The rate to one decimal, rounded as "%.1f" rounds it (ten times a 32-bit
  // rate, shifted by at least 10, fits in 32 bits).
  const std::uint32_t tenths = std::uint32_t((std::uint64_t(rate) * 10 + (1u << shift) / 2) >> shift);
  // Done, total (its low 32 bits), and the rate's whole and tenth.
  const std::uint64_t numbers[4] = {done >> shift, std::uint32_t(total >> shift), tenths / 10, tenths % 10};
  wchar_t digits[4][24];
  const wchar_t* texts[4];
  for (int i = 0; i < 4; ++i) texts[i] = decimal(numbers[i], digits[i]);
  const wchar_t *done_text = texts[0], *total_text = texts[1], *whole = texts[2], *tenth = texts[3];
  const stringx templ = strings_.text(kStringTransferLine);
  if (has_positional_markers(templ)) {
    const stringx rate_text = stringx::formatted(L"%s.%s", whole, tenth);
    const wchar_t* args[] = {done_text, total_text, rate_text.c_str(), unit.c_str()};
    return strings_.fill_positional(templ, args, 4);
  }
  // The built-in line is printf-style: done, unit, total, unit, the rate's
  // whole and tenth, unit, and the per-second suffix.
  const stringx per_second = strings_.text(kStringPerSecond);
  const wchar_t* args[] = {done_text, unit.c_str(), total_text, unit.c_str(),
                           whole,     tenth,        unit.c_str(), per_second.c_str()};
  return strings_.fill_in_order(templ, args, 8);
}

bool has_positional_markers(const stringx& templ) {
  const wchar_t* t = templ.c_str();
  for (std::size_t i = 0; t[i]; ++i) {
    if (t[i] != L'%') continue;
    if (t[i + 1] >= L'1' && t[i + 1] <= L'9') return true;
    if (t[i + 1] == L'%') ++i;
  }
  return false;
}

}  // namespace lk

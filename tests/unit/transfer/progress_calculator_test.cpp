// ProgressCalculator: the percentage, rate and time left of a download and
// its two lines of text, against a clock the tests set.
#include "transfer/progress_calculator.h"

#include <gtest/gtest.h>

#include "tests/unit/foundation/test_text.h"
#include "tests/unit/transfer/fake_transfer_strings.h"

namespace {

std::uint32_t g_now = 0;
std::uint32_t test_clock() { return g_now; }

std::string exact(const stringx& s) { return u8(s); }

}  // namespace

TEST(ProgressCalculator, UpdateReportsPercentRateAndSecondsLeft) {
  struct Case {
    std::uint64_t total, done;
    std::uint32_t start, elapsed_ms;
    std::uint32_t percent, rate, seconds_left;
  } cases[] = {
      {1000000, 0, 0, 0, 0, 0, 0},
      {1000000, 500000, 0, 1000, 50, 0, 0},        // within the first second: no rate yet
      {1000000, 500000, 0, 1001, 50, 500000, 1},
      {1000000, 250000, 0, 2500, 25, 125000, 6},   // whole seconds: 2
      {199, 199, 0, 5000, 100, 39, 0},             // not 199 %
      {50, 25, 0, 2000, 50, 12, 2},                // a total under 100 bytes still has a percentage
      {0, 10, 0, 2000, 0, 5, 0},                   // no total: no percentage, no division by zero
      {100, 150, 0, 2000, 100, 75, 0},             // more than announced: capped, nothing left
      {1000000, 500000, 0xFFFFFF00u, 3000, 50, 166666, 3},  // the tick count wraps during the download
      {10ull << 30, 5ull << 30, 0, 10000, 50, 536870912, 10},
      {1ull << 41, 1ull << 40, 0, 2000, 50, 0xFFFFFFFFu, 256},  // rate beyond 32 bits is capped
      {0xFFFFFFFFFFull, 1, 0, 2000, 0, 0, 0},                   // under a byte per second
  };
  fake_transfer_strings strings;
  for (const Case& c : cases) {
    lk::ProgressCalculator calc(strings, test_clock);
    g_now = c.start;
    calc.start(c.total);
    g_now = c.start + c.elapsed_ms;
    std::uint32_t percent = 7, rate = 7, left = 7;
    calc.update(c.done, &percent, &rate, &left);
    EXPECT_EQ(percent, c.percent) << c.total << "/" << c.done << " after " << c.elapsed_ms;
    EXPECT_EQ(rate, c.rate) << c.total << "/" << c.done << " after " << c.elapsed_ms;
    EXPECT_EQ(left, c.seconds_left) << c.total << "/" << c.done << " after " << c.elapsed_ms;
    EXPECT_EQ(calc.done(), c.done);
  }
}

TEST(ProgressCalculator, TimeLeftText) {
  struct Case {
    std::uint32_t seconds;
    const char* expected;
  } cases[] = {
      {0, "Estimated time remaining:  0 sec"},
      {7, "Estimated time remaining:  7 sec"},
      {60, "Estimated time remaining:  1 min 0 sec"},
      {3600, "Estimated time remaining:  1 hr 0 sec"},
      {3725, "Estimated time remaining:  1 hr 2 min 5 sec"},
      {4000000000u, "Estimated time remaining:  1111111 hr 6 min 40 sec"},
  };
  fake_transfer_strings strings;
  lk::ProgressCalculator calc(strings, test_clock);
  for (const Case& c : cases) EXPECT_EQ(exact(calc.time_left_text(c.seconds)), c.expected) << c.seconds;

  // The units and the prefix are the language's, read when the calculator is made.
  strings.texts[lk::kStringHourUnit] = L"Std.";
  strings.texts[lk::kStringMinuteUnit] = L"Min.";
  strings.texts[lk::kStringSecondUnit] = L"Sek.";
  strings.texts[lk::kStringTimeLeftPrefix] = L"Verbleibende Zeit: ";
  lk::ProgressCalculator german(strings, test_clock);
  EXPECT_EQ(exact(german.time_left_text(3725)), "Verbleibende Zeit:  1 Std. 2 Min. 5 Sek.");
}

TEST(ProgressCalculator, TransferText) {
  struct Case {
    const wchar_t* templ;  // null: the built-in line
    std::uint32_t rate;
    std::uint64_t done, total;
    const char* expected;
  } cases[] = {
      {nullptr, 0, 524288, 2097152, ""},
      {nullptr, 1536, 524288, 2097152, "512 KB of 2048 KB downloaded at 1.5 KB/s"},
      {nullptr, 1048576, 524288, 2097152, "512 KB of 2048 KB downloaded at 1024.0 KB/s"},
      {nullptr, 1048577, 3145728, 10485760, "3 MB of 10 MB downloaded at 1.0 MB/s"},
      {nullptr, 1080, 0, 1023, "0 KB of 0 KB downloaded at 1.1 KB/s"},  // 1.055 rounded, as "%.1f" does
      {nullptr, 2048, 1024, 0, "1 KB of 4096 KB downloaded at 2.0 KB/s"},  // 0: the stored total
      {nullptr, 1024, 0, ((1ull << 32) + 5) * 1024, "0 KB of 5 KB downloaded at 1.0 KB/s"},  // low 32 bits
      {L"%1 / %2 %4 (%3 %4/s)", 1536, 524288, 2097152, "512 / 2048 KB (1.5 KB/s)"},
      {L"100%% %1 %5", 1536, 524288, 2097152, "100%% 512 ?"},  // positional: %% is left as it is
  };
  fake_transfer_strings strings;
  for (const Case& c : cases) {
    if (c.templ) strings.texts[lk::kStringTransferLine] = c.templ;
    lk::ProgressCalculator calc(strings, test_clock);
    calc.start(4096 * 1024);
    EXPECT_EQ(exact(calc.transfer_text(c.rate, c.done, c.total)), c.expected) << c.rate << " " << c.done;
  }
}

TEST(ProgressCalculator, PositionalMarkersAreTold) {
  EXPECT_TRUE(lk::has_positional_markers(L"%1 of %2"));
  EXPECT_TRUE(lk::has_positional_markers(L"at %9"));
  EXPECT_FALSE(lk::has_positional_markers(L"%d %s of %d %s downloaded at %01d.%01d %s%s"));
  EXPECT_FALSE(lk::has_positional_markers(L"100%%1"));
  EXPECT_FALSE(lk::has_positional_markers(L"trailing %"));
  EXPECT_FALSE(lk::has_positional_markers(L""));
}

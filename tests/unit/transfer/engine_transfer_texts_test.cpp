// The engine transfer texts: what the progress page shows while the engine
// downloads package data, and which rate reports rewrite the rate.
#include "transfer/engine_transfer_texts.h"

#include <gtest/gtest.h>

#include "tests/unit/foundation/test_text.h"
#include "tests/unit/transfer/fake_transfer_strings.h"

TEST(EngineTransferTexts, ProgressUpdate) {
  struct Case {
    std::uint32_t start, now;
    std::uint64_t total, done;
    bool written;
    const char* time_left;
    const char* rate;
  } cases[] = {
      {0, 999, 1000000, 5000, false, "", ""},  // not a whole second yet
      {0, 5000, 1000000, 0, false, "", ""},    // nothing done yet
      {0, 2000, 3072 + 1536 * 125, 3072, true, "2 min 5 sec", "1.5 KB/s"},
      {0, 2000, 3072 + 1536 * 120, 3072, true, "2 min", "1.5 KB/s"},
      {0, 2000, 3072 + 1536 * 5, 3072, true, "5 sec", "1.5 KB/s"},
      {0, 2000, 3072 + 1536 * 3600, 3072, true, "60 min", "1.5 KB/s"},   // hours are not separated
      {0, 5000, 100, 1, true, "", "0.0 KB/s"},                          // under a byte per second
      {0, 2000, 1000, 5000, true, "", "2.4 KB/s"},                      // more done than announced
      {0xFFFFFC00u, 1000, 10u << 20, 4u << 20, true, "3 sec", "2.0 MB/s"},  // ticks wrap
  };
  fake_transfer_strings strings;
  for (const Case& c : cases) {
    lk::engine_progress_texts texts;
    EXPECT_EQ(lk::engine_progress_update(strings, c.start, c.now, c.total, c.done, &texts), c.written)
        << c.now << " " << c.done;
    EXPECT_EQ(u8(texts.time_left), c.time_left) << c.now << " " << c.done;
    EXPECT_EQ(u8(texts.rate), c.rate) << c.now << " " << c.done;
  }
}

TEST(EngineTransferTexts, RateText) {
  struct Case {
    std::uint64_t rate;
    const char* expected;
  } cases[] = {
      {0, "0.0 KB/s"},
      {1536, "1.5 KB/s"},
      {1080, "1.0 KB/s"},  // tenths are cut, not rounded
      {1048576, "1024.0 KB/s"},
      {1048577, "1.0 MB/s"},
      {0xFFFFFFFFu, "4095.9 MB/s"},  // ten times the rate needs more than 32 bits
  };
  for (const Case& c : cases)
    EXPECT_EQ(u8(lk::engine_rate_text(c.rate, L"KB", L"MB", L"/s")), c.expected) << c.rate;

  fake_transfer_strings strings;
  strings.texts[lk::kStringKilobytes] = L"Ko";
  strings.texts[lk::kStringPerSecond] = L"/sec";
  EXPECT_EQ(u8(lk::engine_reported_rate_text(strings, 1536)), "1.5 Ko/sec");
}

TEST(EngineTransferTexts, RateReportsRewriteAtMostOncePerInterval) {
  struct Step {
    std::uint32_t rate, now;
    bool rewrite;
  } steps[] = {
      {0, 0, false},       // no rate
      {1000, 10, true},    // the first report is always shown
      {1000, 500, false},  // the same rate again
      {2000, 60, false},   // within 100 ms of the last rewrite
      {3000, 110, true},
      // Reports every 50 ms: every other one is shown (the interval counts
      // from the last rewrite, not from the last report).
      {3100, 160, false},
      {3200, 210, true},
      {3300, 260, false},
      {3400, 310, true},
  };
  lk::engine_rate_reports reports;
  for (const Step& s : steps) EXPECT_EQ(reports.report(s.rate, s.now), s.rewrite) << s.rate << " at " << s.now;
}

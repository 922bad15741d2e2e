// The pure rules of the HTTP download: request headers, the user-information
// slash rule, the rate of a window and the size of the next read.
#include "transfer/http_rules.h"

#include <gtest/gtest.h>

#include "tests/unit/foundation/test_text.h"

using namespace lk::http_rules;

TEST(HttpRules, RequestHeaders) {
  struct Case {
    std::uint32_t start;
    const wchar_t* extra;
    const wchar_t* expected;
  } cases[] = {
      {0, nullptr, L""},
      {0, L"", L""},
      {0, L"X-A: 1", L"X-A: 1"},
      {1234, nullptr, L"Range: bytes=1234-"},
      {1234, L"", L"Range: bytes=1234-"},
      {7, L"X-A: 1\r\n", L"Range: bytes=7-\r\nX-A: 1\r\n"},
      {4000000000u, nullptr, L"Range: bytes=4000000000-"},
  };
  for (const Case& c : cases) {
    lk::stringx_exact got(request_headers(c.start, c.extra).c_str());
    EXPECT_TRUE(got.equals(c.expected)) << c.start << " gave " << u8(got.c_str());
  }
}

TEST(HttpRules, UserInfoDetectionStopsAtThePath) {
  EXPECT_TRUE(has_user_info(L"http://user:pw@host/x"));
  EXPECT_TRUE(has_user_info(L"http://dom%2Fuser@host/x"));
  EXPECT_FALSE(has_user_info(L"http://host/path@thing"));
  EXPECT_FALSE(has_user_info(L"http://host"));
  EXPECT_FALSE(has_user_info(L""));
}

TEST(HttpRules, SlashesInUserInfoBecomeBackslashes) {
  struct Case {
    const wchar_t* canonical;
    const wchar_t* expected;
  } cases[] = {
      {L"http://dom/user:pw@host/a/b", L"http://dom\\user:pw@host/a/b"},
      {L"http://a/b/c@host/x", L"http://a\\b\\c@host/x"},
      {L"http://user@host/a/b", L"http://user@host/a/b"},
      {L"http://host/a/b", L"http://host/a/b"},
  };
  for (const Case& c : cases) {
    lk::stringx got = user_info_slashes_to_backslashes(c.canonical);
    EXPECT_TRUE(got.equals(c.expected)) << u8(c.canonical) << " gave " << u8(got);
  }
}

TEST(HttpRules, TransferRate) {
  EXPECT_EQ(transfer_rate(12345, 0), 12345u);  // a window measured at 0 ms
  EXPECT_EQ(transfer_rate(0, 0), 0u);
  EXPECT_EQ(transfer_rate(1000, 1000), 1000u);
  EXPECT_EQ(transfer_rate(1500, 3), 500000u);
  EXPECT_EQ(transfer_rate(1, 2000), 0u);  // below 1 byte per second
  // Large counts are halved instead of overflowing.
  std::uint32_t big = transfer_rate(4000000000u, 40000);
  EXPECT_GT(big, 99000000u);
  EXPECT_LT(big, 101000000u);
  // Beyond 32 bits the rate stays at the limit instead of wrapping.
  EXPECT_EQ(transfer_rate(0xFFFFFFFFu, 44), 0xFFFFFFFFu);
  EXPECT_EQ(transfer_rate(0xFFFFFFFFu, 1), 0xFFFFFFFFu);
  EXPECT_EQ(transfer_rate(5000000u, 1), 0xFFFFFFFFu);
}

TEST(HttpRules, PieceGrowsWithTheMeasuredRateWithinItsBounds) {
  struct Case {
    std::uint32_t previous, rate, wanted, expected;
  } cases[] = {
      {0, 0, 100000, first_piece},                   // nothing measured yet
      {1500, 400, 100000, first_piece},              // a slow link keeps the smallest piece
      {1500, 100000000, 100000, 3000},               // a fast one doubles it per read
      {100000, 100000000, 1000000, 200000},
      {200000, 100000000, 1000000, max_piece},       // up to the cap
      {max_piece, 200000, 1000000, 50000},           // a quarter second at 200 KB/s
      {max_piece, 0xFFFFFFFFu, 0xFFFFFFFFu, max_piece},
      {1500, 100000000, 700, 700},                   // never more than wanted
  };
  for (const Case& c : cases)
    EXPECT_EQ(read_piece_size(c.previous, c.rate, c.wanted), c.expected)
        << c.previous << " at " << c.rate << " B/s, wanted " << c.wanted;
}

TEST(HttpRules, RedirectsStayOnTheWeb) {
  struct Case {
    const wchar_t* from;
    const wchar_t* to;
    std::uint32_t expected;
  } cases[] = {
      {L"http://a/x", L"http://b/y", 0},
      {L"http://a/x", L"HTTPS://b/y", 0},  // an upgrade to a secure server
      {L"https://a/x", L"https://a/y", 0},
      {L"https://a/x", L"http://a/y", 12040},  // a secure source is not given up
      {L"http://a/x", L"ftp://a/y", 12156},
      {L"http://a/x", L"file:///C:/y", 12156},
      {L"http://a/x", L"", 12156},  // a target that could not be made absolute
  };
  for (const Case& c : cases)
    EXPECT_EQ(redirect_refusal(c.from, c.to), c.expected) << u8(c.from) << " -> " << u8(c.to);
}

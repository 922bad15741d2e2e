// lk::http_file in a run without dialogs: a failing answer is sent again up
// to the retry limit (six sends in all) and then fails with its status,
// and every resend still asks for the first byte not yet received.
#include "transfer/http_file.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/unit/foundation/test_text.h"
#include "tests/unit/transfer/http_test_server.h"

namespace {

using lk_test::server_log;
using lk_test::server_url;
using lk_test::unique_id;

TEST(HttpFileGaps, WithoutDialogsAFailingAnswerIsSentSixTimesThenFails) {
  lk::http_file::set_dialogs_allowed(false);
  ASSERT_NE(lk_test::server_port(L"LK_TEST_HTTP_PORT_FILE"), 0);
  // A range past the end of a 1000-byte body: the server records every
  // request for the id and answers each with 416.
  stringx id = unique_id("silentretry");
  auto http = std::make_unique<lk::http_file>(L"rido::file", 10000, 0, nullptr, nullptr, 0);
  ASSERT_TRUE(http->is_open());
  ASSERT_TRUE(http->set_url(server_url((L"/data/1000?id=" + id).c_str()).c_str(), nullptr, 0x80400100));
  ASSERT_EQ(http->seek(2000, 0), 2000);

  char buffer[100];
  DWORD got = 7;
  EXPECT_FALSE(http->read_with_retries(buffer, sizeof buffer, got));
  EXPECT_EQ(GetLastError(), DWORD(0x8004D3C0 + 416));
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(server_log(id), std::vector<std::string>(6, "range: bytes=2000-"))
      << "the first send and the five retries of the limit, no dialog in between";
}

}  // namespace

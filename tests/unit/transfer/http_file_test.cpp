// lk::http_file against the loopback test server through Wine's own WinINet:
// whole bodies, resumes after cut connections, Range handling, seeking,
// sizes and dates, HTTP and scheme errors, time-outs and untrusted TLS.
#include "transfer/http_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "tests/unit/foundation/test_text.h"
#include "tests/unit/transfer/http_test_server.h"

using lk_test::first_mismatch;
using lk_test::server_log;
using lk_test::server_url;
using lk_test::unique_id;

namespace {

const DWORD kFileFlags = 0x80400100;  // reload, keep connection, no cache

class HttpFile : public ::testing::Test {
 protected:
  void SetUp() override {
    lk::http_file::set_dialogs_allowed(false);
    ASSERT_NE(lk_test::server_port(L"LK_TEST_HTTP_PORT_FILE"), 0)
        << "the loopback server is started by ctest (tests/servers/servers.cmake)";
  }

  std::unique_ptr<lk::http_file> open(const stringx& url, DWORD timeout = 10000) {
    auto http = std::make_unique<lk::http_file>(L"rido::file", timeout, 0, nullptr, nullptr, 0);
    EXPECT_TRUE(http->is_open());
    EXPECT_TRUE(http->set_url(url.c_str(), nullptr, kFileFlags)) << GetLastError();
    return http;
  }

  // Reads to the end in pieces of `chunk` bytes; false when a read failed.
  static bool read_all(lk::http_file& http, std::vector<char>& data, DWORD chunk, DWORD* error = nullptr) {
    std::vector<char> buffer(chunk);
    for (;;) {
      DWORD got = 0;
      bool ok = http.read_with_retries(buffer.data(), chunk, got);
      DWORD last = GetLastError();
      data.insert(data.end(), buffer.begin(), buffer.begin() + got);
      if (!ok) {
        if (error) *error = last;
        return false;
      }
      if (got < chunk) return true;
    }
  }
};

TEST_F(HttpFile, ReadsAWholeBodyWithItsSizeAndDate) {
  stringx id = unique_id("whole");
  auto http = open(server_url((L"/data/100000?id=" + id).c_str()));
  EXPECT_EQ(http->get_size(), 100000);
  FILETIME time = {};
  ASSERT_TRUE(http->get_last_modified(time)) << GetLastError();
  SYSTEMTIME st = {};
  FileTimeToSystemTime(&time, &st);
  EXPECT_EQ(st.wYear, 2015);
  EXPECT_EQ(st.wMonth, 10);
  EXPECT_EQ(st.wDay, 21);
  EXPECT_EQ(st.wHour, 7);
  EXPECT_EQ(st.wMinute, 28);

  std::vector<char> data;
  ASSERT_TRUE(read_all(*http, data, 30000));
  ASSERT_EQ(data.size(), 100000u);
  EXPECT_EQ(first_mismatch(data, 0), -1);
  EXPECT_EQ(http->position(), 100000u);
}

}  // namespace

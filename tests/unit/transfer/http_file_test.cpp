// lk::http_file against the loopback test server through Wine's own WinINet:
// whole bodies, resumes after cut connections, Range handling, seeking,
// sizes and dates, redirects, answers cut inside their headers, HTTP and
// scheme errors, time-outs, slow links and untrusted TLS.
#include "transfer/http_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "foundation/file_copy.h"
#include "foundation/os_error.h"
#include "tests/unit/foundation/test_text.h"
#include "tests/unit/transfer/http_test_server.h"
#include "transfer/file.h"
#include "transfer/http_rules.h"
#include "transfer/http_stream.h"

using lk_test::first_mismatch;
using lk_test::server_log;
using lk_test::server_url;
using lk_test::unique_id;

namespace {

const DWORD kFileFlags = lk::http_request_flags;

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
      if (got == 0) return true;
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

TEST_F(HttpFile, CutConnectionsResumeAtTheFirstMissingByte) {
  const DWORD size = 10 * 1024 * 1024;
  std::mt19937 random(std::random_device{}());
  std::vector<DWORD> cuts;
  while (cuts.size() < 3) {
    DWORD cut = 1 + random() % (size - 1);
    if (std::find(cuts.begin(), cuts.end(), cut) == cuts.end()) cuts.push_back(cut);
  }
  std::sort(cuts.begin(), cuts.end());
  stringx id = unique_id("cuts");
  stringx path = stringx::formatted(L"/data/%lu?id=%s&cut=%lu,%lu,%lu", size, id.c_str(), cuts[0], cuts[1], cuts[2]);
  auto http = open(server_url(path.c_str()));

  std::vector<char> data;
  ASSERT_TRUE(read_all(*http, data, 1024 * 1024)) << GetLastError();
  ASSERT_EQ(data.size(), size);
  EXPECT_EQ(first_mismatch(data, 0), -1);

  std::vector<std::string> expected = {"range: -"};
  for (DWORD cut : cuts) expected.push_back("range: bytes=" + std::to_string(cut) + "-");
  EXPECT_EQ(server_log(id), expected);
}

TEST_F(HttpFile, ServerIgnoringRangeDoesNotRepeatTheDeliveredBytes) {
  stringx id = unique_id("norange");
  auto http = open(server_url((L"/data/300000?norange=1&cut=100000&id=" + id).c_str()));
  std::vector<char> data;
  ASSERT_TRUE(read_all(*http, data, 64 * 1024)) << GetLastError();
  ASSERT_EQ(data.size(), 300000u);
  EXPECT_EQ(first_mismatch(data, 0), -1);
  EXPECT_EQ(server_log(id), (std::vector<std::string>{"range: -", "range: bytes=100000-"}));

  // A seek is served the same way: the answer's first bytes are dropped.
  EXPECT_EQ(http->seek(250000, 0), 250000);
  EXPECT_EQ(http->get_size(), 300000);
  data.clear();
  ASSERT_TRUE(read_all(*http, data, 64 * 1024));
  ASSERT_EQ(data.size(), 50000u);
  EXPECT_EQ(first_mismatch(data, 250000), -1);
}

TEST_F(HttpFile, SeekMovesTheNextRequestAndSizeAddsTheStart) {
  stringx id = unique_id("seek");
  auto http = open(server_url((L"/data/50000?id=" + id).c_str()));
  EXPECT_EQ(http->seek(20000, 0), 20000);
  EXPECT_EQ(http->get_size(), 50000);  // content length 30000 plus 20000
  EXPECT_EQ(http->seek(1000, 1), 21000);
  std::vector<char> data;
  ASSERT_TRUE(read_all(*http, data, 4096));
  ASSERT_EQ(data.size(), 29000u);
  EXPECT_EQ(first_mismatch(data, 21000), -1);
  EXPECT_EQ(http->seek(-100, 2), 49900);
  // The size at the end came from the request still open.
  EXPECT_EQ(server_log(id), (std::vector<std::string>{"range: bytes=20000-", "range: bytes=21000-"}));
}

TEST_F(HttpFile, SeekToTheCurrentPositionKeepsTheOpenRequest) {
  stringx id = unique_id("keep");
  auto http = open(server_url((L"/data/20000?id=" + id).c_str()));
  std::vector<char> first(5000), second(15000);
  DWORD got = 0;
  ASSERT_TRUE(http->read_with_retries(first.data(), 5000, got));
  ASSERT_EQ(got, 5000u);
  EXPECT_EQ(http->seek(5000, 0), 5000);
  EXPECT_EQ(http->seek(0, 1), 5000);
  ASSERT_TRUE(http->read_with_retries(second.data(), 15000, got));
  ASSERT_EQ(got, 15000u);
  EXPECT_EQ(first_mismatch(second, 5000), -1);
  EXPECT_EQ(server_log(id), std::vector<std::string>{"range: -"});
}

TEST_F(HttpFile, HttpStatusErrorsAfterTheRetries) {
  struct Case {
    const wchar_t* path;
    DWORD error;
  } cases[] = {
      {L"/status/404", 0x8004D554},
      {L"/status/500", 0x8004D3C0 + 500},
      {L"/auth?user=u&password=p", 0x8004D3C0 + 401},
  };
  for (const Case& c : cases) {
    auto http = open(server_url(c.path));
    char buffer[100];
    DWORD got = 7;
    EXPECT_FALSE(http->read_with_retries(buffer, sizeof(buffer), got)) << u8(c.path);
    EXPECT_EQ(GetLastError(), c.error) << u8(c.path);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(http->last_status(), c.error - 0x8004D3C0);
    EXPECT_EQ(http->get_size(), -1);
    EXPECT_EQ(GetLastError(), c.error) << u8(c.path);
  }
}

TEST_F(HttpFile, CredentialsInTheUrlAnswerBasicAuthentication) {
  stringx plain = unique_id("auth");
  EXPECT_EQ(lk_test::fetch(stringx::formatted(L"http://user:secret@127.0.0.1:%d/auth?id=%s&user=user&password=secret",
                                              lk_test::server_port(L"LK_TEST_HTTP_PORT_FILE"), plain.c_str())),
            "welcome\n");
  stringx id = unique_id("auth");
  // An encoded slash in the user name reaches the server as a backslash.
  int port = lk_test::server_port(L"LK_TEST_HTTP_PORT_FILE");
  stringx url = stringx::formatted(L"http://dom%%2Fuser:secret@127.0.0.1:%d/auth?id=%s&any_user=1&password=secret",
                                   port, id.c_str());
  EXPECT_EQ(lk_test::fetch(url), "welcome\n");
  std::vector<std::string> log = server_log(id);

  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "user: dom\\user");
}

TEST_F(HttpFile, UnsupportedSchemeFailsWithoutTraffic) {
  std::string before = lk_test::fetch(server_url(L"/stats"));
  int port = lk_test::server_port(L"LK_TEST_HTTP_PORT_FILE");
  auto http = open(stringx::formatted(L"news://127.0.0.1:%d/data/100", port));
  char buffer[100];
  DWORD got = 0;
  EXPECT_FALSE(http->read_with_retries(buffer, sizeof(buffer), got));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INTERNET_UNRECOGNIZED_SCHEME));
  std::string after = lk_test::fetch(server_url(L"/stats"));
  // Only the second /stats request itself was seen in between.
  int count_before = std::atoi(before.c_str() + before.find(' ') + 1);
  int count_after = std::atoi(after.c_str() + after.find(' ') + 1);
  EXPECT_LE(count_after - count_before, 1) << before << after;
}

TEST_F(HttpFile, SlowAndStalledBodiesResumeAtTheFirstByteNotYetReceived) {
  // A stall at a piece boundary and a stall inside what would be one piece
  // (the bytes before it count, so the retry asks for the rest only), with a
  // 400 ms time-out; and a live link bringing 50 bytes every 100 ms, which
  // never brings 1500 bytes within its 1500 ms time-out and still needs no
  // retry (the wide margin keeps a loaded machine from making it a stall).
  struct Case {
    const wchar_t* query;
    DWORD size;
    DWORD timeout_ms;
    std::vector<std::string> requests;
  } cases[] = {
      {L"stall=45000&stall_ms=1500&stall_once=1", 200000, 400, {"range: -", "range: bytes=45000-"}},
      {L"stall=1000&stall_ms=1500&stall_once=1", 20000, 400, {"range: -", "range: bytes=1000-"}},
      {L"drip=50:100", 1000, 1500, {"range: -"}},
  };
  for (const Case& c : cases) {
    stringx id = unique_id("slow");
    auto http = open(server_url(stringx::formatted(L"/data/%lu?%s&id=%s", c.size, c.query, id.c_str()).c_str()),
                     c.timeout_ms);
    std::vector<char> data;
    EXPECT_TRUE(read_all(*http, data, 64 * 1024)) << u8(c.query) << ": " << GetLastError();
    EXPECT_EQ(data.size(), c.size) << u8(c.query);
    EXPECT_EQ(first_mismatch(data, 0), -1) << u8(c.query);
    EXPECT_EQ(server_log(id), c.requests) << u8(c.query);
  }
}

TEST_F(HttpFile, RedirectsAreFollowedWithABound) {
  stringx id = unique_id("redirect");
  auto http = open(server_url((L"/data/300000?redirect=3&cut=100000&id=" + id).c_str()));
  std::vector<char> data;
  ASSERT_TRUE(read_all(*http, data, 64 * 1024)) << GetLastError();
  ASSERT_EQ(data.size(), 300000u);
  EXPECT_EQ(first_mismatch(data, 0), -1);
  // The resume after the cut goes through the redirects again, asking for
  // the missing bytes all the way.
  std::vector<std::string> expected(4, "range: -");
  expected.insert(expected.end(), 4, "range: bytes=100000-");
  EXPECT_EQ(server_log(id), expected);

  stringx loop = unique_id("loop");
  http = open(server_url((L"/data/1000?loop=1&id=" + loop).c_str()));
  char buffer[100];
  DWORD got = 7;
  EXPECT_FALSE(http->read_with_retries(buffer, sizeof buffer, got));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_HTTP_REDIRECT_FAILED));
  EXPECT_EQ(got, 0u);
  // Each of the six sends gives up after the bound.
  EXPECT_EQ(server_log(loop).size(), 6 * (lk::http_rules::max_redirects + 1));
}

TEST_F(HttpFile, AnswerCutInsideItsHeadersIsALostConnection) {
  // Cuts inside the status line, right after it, among the headers, and
  // after the whole header block (where only the body is missing).
  for (int cut : {5, 17, 60, 1000}) {
    stringx id = unique_id("headcut");
    stringx path = stringx::formatted(L"/data/5000?headcut=%d&headcut_times=1&id=%s", cut, id.c_str());
    auto http = open(server_url(path.c_str()));
    std::vector<char> data;
    EXPECT_TRUE(read_all(*http, data, 64 * 1024)) << cut << ": " << GetLastError();
    EXPECT_EQ(data.size(), 5000u) << cut;
    EXPECT_EQ(first_mismatch(data, 0), -1) << cut;
    EXPECT_EQ(server_log(id).size(), 2u) << cut << ": the cut answer was retried once";

    // Cut every time: a failure, never an empty file.
    http = open(server_url(stringx::formatted(L"/data/5000?headcut=%d", cut).c_str()));
    data.clear();
    DWORD error = 0;
    EXPECT_FALSE(read_all(*http, data, 64 * 1024, &error)) << cut;
    EXPECT_NE(error, 0u) << cut;
    EXPECT_TRUE(data.empty()) << cut;
  }
}

TEST_F(HttpFile, CopyOfASlowUrlReportsProgressAndStopsWhenCancelled) {
  // The launcher's copy in 32 KB blocks from a link that brings 300 bytes
  // every 100 ms: progress keeps coming before a block is full, and a
  // cancel at the first report ends the copy long before the body does.
  struct recorder {
    int reports = 0;
    bool cancel = false;
    static int callback(void* context, int code, const wchar_t*, std::uint32_t, std::uint32_t) {
      auto* self = static_cast<recorder*>(context);
      if (code != lk::copy_progress) return lk::copy_continue;
      ++self->reports;
      return self->cancel ? lk::copy_stop : lk::copy_continue;
    }
  };
  wchar_t folder[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  stringx target = stringx(folder) + L"lk-slow-copy.bin";
  for (bool cancel : {false, true}) {
    recorder r;
    r.cancel = cancel;
    lk::set_copy_callback(&recorder::callback, &r);
    bool ok = lk::copy_file(server_url(L"/data/6000?drip=300:100"), target, 0x8000, false);
    lk::set_copy_callback(nullptr, nullptr);
    WIN32_FILE_ATTRIBUTE_DATA a = {};
    GetFileAttributesExW(target.c_str(), GetFileExInfoStandard, &a);
    if (!cancel) {
      EXPECT_TRUE(ok) << lk::last_os_error;
      EXPECT_EQ(a.nFileSizeLow, 6000u);
      EXPECT_GE(r.reports, 3) << "progress only when a block was full";
    } else {
      EXPECT_FALSE(ok);
      EXPECT_EQ(lk::last_os_error, ERROR_CANCELLED);
      EXPECT_EQ(r.reports, 1);
      EXPECT_LT(a.nFileSizeLow, 6000u);
    }
  }
  DeleteFileW(target.c_str());
}

TEST_F(HttpFile, FileSourcesLeaveNothingInTheInternetCache) {
  stringx url = server_url((L"/data/50000?id=" + unique_id("cache")).c_str());
  {
    lk::file f;
    ASSERT_EQ(f.open(url), 0u);
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(f.read_all_bytes(bytes), 50000u);
  }
  typedef BOOL(WINAPI * entry_info_fn)(const wchar_t*, INTERNET_CACHE_ENTRY_INFOW*, DWORD*);
  auto entry_info = reinterpret_cast<entry_info_fn>(
      GetProcAddress(GetModuleHandleW(L"wininet.dll"), "GetUrlCacheEntryInfoW"));
  ASSERT_NE(entry_info, nullptr);
  DWORD size = 0;
  EXPECT_FALSE(entry_info(url.c_str(), nullptr, &size));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND)) << "the download has a copy in the cache";
}

TEST_F(HttpFile, BodyThatNeverComesFailsWithTheTimeoutAfterEveryByteBeforeIt) {
  // The stall never ends within the retries: the read fails with the
  // time-out, and every byte sent before the stall has been handed over,
  // in the first piece and far into a link measured fast, where a read
  // that waited for a whole piece would lose the part that had come.
  struct Case {
    DWORD stall;
    DWORD timeout_ms;
    DWORD stall_ms;
  } cases[] = {
      {3000, 200, 1000},
      {200700, 500, 2000},
  };
  for (const Case& c : cases) {
    auto http = open(server_url(stringx::formatted(L"/data/1000000?stall=%lu&stall_ms=%lu", c.stall, c.stall_ms).c_str()),
                     c.timeout_ms);
    std::vector<char> data;
    DWORD error = 0;
    DWORD start = GetTickCount();
    EXPECT_FALSE(read_all(*http, data, 64 * 1024, &error)) << c.stall;
    EXPECT_EQ(error, DWORD(ERROR_INTERNET_TIMEOUT)) << c.stall;
    EXPECT_EQ(data.size(), c.stall);
    EXPECT_EQ(first_mismatch(data, 0), -1) << c.stall;
    EXPECT_LT(GetTickCount() - start, 20000u) << c.stall;
  }
}

TEST_F(HttpFile, UntrustedCertificateFails) {
  ASSERT_NE(lk_test::server_port(L"LK_TEST_HTTPS_PORT_FILE"), 0);
  auto http = open(server_url(L"/data/1000", true));
  char buffer[1000];
  DWORD got = 0;
  EXPECT_FALSE(http->read_with_retries(buffer, sizeof(buffer), got));
  DWORD error = GetLastError();
  const DWORD certificate_errors[] = {ERROR_INTERNET_INVALID_CA, ERROR_INTERNET_SEC_CERT_CN_INVALID,
                                      ERROR_INTERNET_SEC_CERT_DATE_INVALID, ERROR_INTERNET_SEC_INVALID_CERT, 12175};
  EXPECT_NE(std::find(std::begin(certificate_errors), std::end(certificate_errors), error), std::end(certificate_errors))
      << "error " << error;
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(http->get_size(), -1);
}

TEST_F(HttpFile, SessionIsSharedUnderWininetOne) {
  auto a = open(server_url(L"/data/10"));
  auto b = open(server_url(L"/data/10"));
  if (lk::wininet_major_version() != 1) GTEST_SKIP() << "WinINet " << lk::wininet_major_version();
  EXPECT_TRUE(a->uses_shared_session());
  EXPECT_TRUE(b->uses_shared_session());
  a->close_source();
  std::vector<char> data;
  ASSERT_TRUE(read_all(*b, data, 100));
  EXPECT_EQ(data.size(), 10u);
}

// Without dialogs a failing answer is sent again up to the retry limit (six
// sends in all) and then fails with its status; every resend still asks for
// the first byte not yet received.
TEST(HttpFileRetries, WithoutDialogsAFailingAnswerIsSentSixTimesThenFails) {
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

// The file-system helpers reading URLs through the media layer's opener,
// against the loopback test server.
#include <gtest/gtest.h>

#include "foundation/exceptions.h"
#include "foundation/file_copy.h"
#include "foundation/file_system.h"
#include "foundation/os_error.h"
#include "foundation/url_source.h"
#include "tests/unit/foundation/test_text.h"
#include "tests/unit/transfer/http_test_server.h"
#include "tests/unit/transfer/media_fixture.h"
#include "transfer/http_file.h"
#include "transfer/media_seams.h"

namespace {

class MediaSeamsTest : public media_test::scratch {
 protected:
  void SetUp() override {
    // The base creates the empty scratch folder that path() points into, so it has to run first.
    scratch::SetUp();
    lk::http_file::set_dialogs_allowed(false);
    // A fatal failure here leaves SetUp at once and the test body is skipped, so no test runs
    // without a server.
    ASSERT_NE(lk_test::server_port(L"LK_TEST_HTTP_PORT_FILE"), 0) << "the loopback server is started by ctest";
    lk::install_media_seams();
  }
};

TEST_F(MediaSeamsTest, PathExistsOpensAndReadsUrls) {
  EXPECT_TRUE(lk::path_exists(lk_test::server_url(L"/data/10"), lk::exists_url | lk::exists_as_file));
  // The server answers this URL too, but an empty body counts as not there under these flags.
  EXPECT_FALSE(lk::path_exists(lk_test::server_url(L"/data/0"), lk::exists_url | lk::exists_as_file));
  // A 404 is "not there", even when failures are to be thrown.
  EXPECT_FALSE(lk::path_exists(lk_test::server_url(L"/status/404"), lk::exists_url | lk::exists_or_throw));
  // With the same flags as the 404 above, a server error must throw, not pass for a missing file.
  EXPECT_THROW(lk::path_exists(lk_test::server_url(L"/status/500"), lk::exists_url | lk::exists_or_throw),
               lk::internet_file_exception);
}

TEST_F(MediaSeamsTest, CopyFileFromAUrl) {
  // The fixture does not create "sub", so the copy has to make the folder itself.
  const stringx target = path(L"sub\\copy.bin");
  ASSERT_TRUE(lk::copy_file(lk_test::server_url(L"/data/100000"), target, 32768, true)) << lk::last_os_error;
  std::string got = media_test::read_bytes(target);
  // Size comes first because first_mismatch looks only at the bytes it is given: a short or empty
  // copy would still return -1.
  ASSERT_EQ(got.size(), 100000u);
  EXPECT_EQ(lk_test::first_mismatch(std::vector<char>(got.begin(), got.end()), 0), -1);
  EXPECT_FALSE(lk::copy_file(lk_test::server_url(L"/status/404"), path(L"missing.bin"), 32768, false));
}

// The date a source reports: the server's Last-Modified for a URL, the
// file's last-write time for any other name; a URL answered without a date
// throws.
TEST_F(MediaSeamsTest, LastWriteTimeOfUrlsAndLocalNames) {
  std::unique_ptr<lk::url_source> source;
  ASSERT_EQ(lk::open_url_source(lk_test::server_url(L"/data/10"), &source), 0u);
  FILETIME time = source->last_write_time();
  SYSTEMTIME st = {};
  FileTimeToSystemTime(&time, &st);
  EXPECT_EQ(st.wYear, 2015);
  EXPECT_EQ(st.wMonth, 10);
  EXPECT_EQ(st.wDay, 21);

  ASSERT_EQ(lk::open_url_source(lk_test::server_url(L"/status/204"), &source), 0u);
  EXPECT_THROW(source->last_write_time(), lk::file_exception);

  const stringx local = path(L"dated.bin");
  ASSERT_TRUE(media_test::write_bytes(local, "x"));
  HANDLE h = CreateFileW(local.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  const FILETIME wanted = {0x12345678u, 0x01D00000u};
  EXPECT_TRUE(SetFileTime(h, nullptr, nullptr, &wanted));
  CloseHandle(h);
  ASSERT_EQ(lk::open_url_source(local, &source), 0u);
  time = source->last_write_time();
  EXPECT_EQ(time.dwHighDateTime, wanted.dwHighDateTime);
  EXPECT_EQ(time.dwLowDateTime, wanted.dwLowDateTime);
}

}  // namespace

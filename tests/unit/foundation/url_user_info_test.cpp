#include "foundation/url_user_info.h"

#include <gtest/gtest.h>

#include "foundation/stringx.h"
#include "tests/unit/foundation/test_text.h"

namespace {

using lk::url_user_info::mask_passwords;
using lk::url_user_info::without_user_info;

// Every URL inside a line, wherever it stands; the last '@' of the
// authority ends the user information, so a password may contain '@'.
TEST(UrlUserInfo, PasswordsAreMaskedAndUserInformationRemoved) {
  const struct {
    const wchar_t* text;
    const char* masked;
    const char* plain;
  } cases[] = {
      {L"SourceFile=http://ann:S3cret@host:8080/pkg\\data1.hdr\tTargetFile=C:\\t\\data1.hdr",
       "SourceFile=http://ann:********@host:8080/pkg\\data1.hdr\tTargetFile=C:\\t\\data1.hdr",
       "SourceFile=http://host:8080/pkg\\data1.hdr\tTargetFile=C:\\t\\data1.hdr"},
      {L"https://ann:p@ss:w@host/x https://bob:two@h2/", "https://ann:********@host/x https://bob:********@h2/",
       "https://host/x https://h2/"},
      {L"\"http://ann@host/\"", "\"http://ann@host/\"", "\"http://host/\""},
      {L"http://host:80/a@b?m=a@b", "http://host:80/a@b?m=a@b", "http://host:80/a@b?m=a@b"},
      {L"ftp://u:@h", "ftp://u:@h", "ftp://h"},
      {L"no URL: user:pass@host", "no URL: user:pass@host", "no URL: user:pass@host"},
      {L"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(u8(mask_passwords(stringx(c.text))), c.masked) << u8(c.text);
    EXPECT_EQ(u8(without_user_info(stringx(c.text))), c.plain) << u8(c.text);
  }
}

}  // namespace

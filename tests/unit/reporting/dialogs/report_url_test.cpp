// The error-report address: the template filled in order with the codes and
// the encoded error text, which reaches the page as one query value whatever
// it holds; a template of another kind opens nothing.
#include "reporting/dialogs/report_url.h"

#include <gtest/gtest.h>

namespace {

std::string u(const stringx& s) { return lk::to_utf8(s); }

TEST(ReportUrl, TheErrorTextIsEncodedByteByByte) {
  const struct {
    const wchar_t* text;
    const char* encoded;
  } cases[] = {
      {L"plain-text_1.2~", "plain-text_1.2~"},
      {L"a&b=c#d", "a%26b%3Dc%23d"},
      {L"line\r\nnext", "line%0D%0Anext"},
      {L"50% done / ok?", "50%25%20done%20%2F%20ok%3F"},
      {L"\u00e9\u20ac", "%C3%A9%E2%82%AC"},
      // A surrogate pair is one code point; a lone surrogate is encoded as it stands.
      {L"\xD83D\xDE00|\xD800|\xDC00", "%F0%9F%98%80%7C%ED%A0%80%7C%ED%B0%80"},
      {L"\"quoted\" <b>", "%22quoted%22%20%3Cb%3E"},
      {L"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(u(percent_encode(c.text)), c.encoded) << c.encoded;
}

TEST(ReportUrl, TheTemplateIsFilledInOrderAndStaysOneWord) {
  const struct {
    const wchar_t* templ;
    const char* url;
  } cases[] = {
      {L"http://errors.example.com/lksetup/DuzOduvoDidodir.asp?ErrorCode=%d : 0x%x&ErrorInfo=%s",
       "http://errors.example.com/lksetup/DuzOduvoDidodir.asp?ErrorCode=-5001%20:%200x80004005&ErrorInfo="
       "%3Esetup%20%28252%29%0D%0APAPP%3AA%26B"},
      // Placeholders beyond the three, %n and widths taken from the arguments insert nothing harmful.
      {L"https://r.example/%s/%d/%x/%s%n%*d", "https://r.example/-5001/80004005/%3Esetup%20%28252%29%0D%0APAPP%3AA%26B/%n%*d"},
      {L"http://h/%%d", "http://h/%d"},
      // A quote in the template cannot end the word the browser is given.
      {L"http://h/x\" --new-window \"file:///c:/", "http://h/x%22%20--new-window%20%22file:///c:/"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(u(report_url(c.templ, -5001, std::int32_t(0x80004005u), L">setup (252)\r\nPAPP:A&B")), c.url) << c.url;
}

TEST(ReportUrl, OnlyWebAddressesAreOpened) {
  const struct {
    const wchar_t* url;
    bool web;
  } cases[] = {
      {L"http://errors.example.com/x", true},
      {L"HTTPS://errors.example.com/x?y=1", true},
      {L"http://h", true},
      {L"http://", false},
      {L"http:///path", false},
      {L"file:///c:/windows/system32/calc.exe", false},
      {L"C:\\Windows\\System32\\calc.exe", false},
      {L"calc.exe http://h", false},
      {L"javascript:alert(1)", false},
      {L"ms-settings:", false},
      {L"httpx://h", false},
      {L"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_web_url(c.url), c.web) << u(c.url);
}

}  // namespace

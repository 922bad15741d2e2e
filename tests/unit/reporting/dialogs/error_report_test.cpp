// The error text: its lines in their order and their exact punctuation, as
// support engineers read them and the report address carries them.
#include "reporting/dialogs/error_report.h"

#include <gtest/gtest.h>

#include "foundation/version_info.h"
#include "foundation/windows_version.h"

namespace {

std::string u(const stringx& s) { return lk::to_utf8(s); }

TEST(ErrorReport, TheTextHasItsLinesInOrder) {
  const struct {
    const wchar_t* source;
    bool from_internet, from_package;
    const wchar_t* company_url;
    const wchar_t* head;  // up to the internal version
    const wchar_t* delivery;
  } cases[] = {
      {L"setup", false, false, L"", L">setup (252)\r\nPAPP:Prod 50%\r\nPVENDOR:Acme\r\nPGUID:{G}\r\n$", L""},
      {L"C:\\src\\launcher\\setup.cpp", true, false, L"u.example",
       L">launcher\\setup.cpp (252)\r\nPAPP:Prod 50%\r\nPVENDOR:Acme (u.example)\r\nPGUID:{G}\r\n$", L"WEB"},
      {L"setup", true, true, L"", L">setup (252)\r\nPAPP:Prod 50%\r\nPVENDOR:Acme\r\nPGUID:{G}\r\n$", L"WEBPAK"},
  };
  for (const auto& c : cases) {
    CSetupSettings s;
    s.script_driven = 4;
    s.product_name = L"Prod 50%";
    s.company_name = L"Acme";
    s.company_url = c.company_url;
    s.product_code = L"{G}";
    s.launcher_path = L"C:\\nowhere\\setup.exe";
    s.from_internet = c.from_internet;
    s.from_package = c.from_package;
    error_report_input in;
    in.settings = &s;
    in.first_error_line = 252;
    in.error_source_file = c.source;
    stringx expected = stringx(c.head) + lk::internal_version(s.launcher_path) + c.delivery + L"\r\n@" +
                       lk::os_name() +
                       stringx::formatted(L" Service Pack %ld (%ld) ", long(lk::os_service_pack_major()),
                                          long(lk::os_build_number())) +
                       L"\r\nIE Version: " + lk::ie_version();
    EXPECT_EQ(u(compose_error_info(in)), u(expected)) << u(c.source);
  }
}

}  // namespace

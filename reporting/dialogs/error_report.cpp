// Composition of the error text.
#include "reporting/dialogs/error_report.h"

#include <oleauto.h>

#include "foundation/version_info.h"
#include "foundation/windows_version.h"

namespace {

// The description the failing component left in the COM error object.
stringx com_error_description() {
  IErrorInfo* info = nullptr;
  stringx text;
  // GetErrorInfo hands the object over and clears it for the thread, so a second call finds no
  // description. With no object it returns S_FALSE, which SUCCEEDED would accept; hence the
  // comparison with S_OK.
  if (GetErrorInfo(0, &info) == S_OK && info) {
    BSTR description = nullptr;
    if (SUCCEEDED(info->GetDescription(&description)) && description) {
      text = description;
      // The caller owns the BSTR that GetDescription returns, so it is freed here, once the text
      // has been assigned.
      SysFreeString(description);
    }
    info->Release();
  }
  return text;
}

// "folder\file" of the source, or just the file when it has no folder.
stringx source_label(const stringx& source) {
  stringx file = source.path_file_name();
  stringx dir = source.path_directory();
  if (dir.empty()) return file;
  return dir.path_file_name() + L"\\" + file;
}

stringx product_text(const CSetupSettings& s) {
  // Value 4 skips the lookup by product code; otherwise an installed product's name wins over the
  // package's own.
  if (s.script_driven == 4) return s.product_name;
  stringx installed = lk::installed_product_name(s.product_code);
  return installed.empty() ? s.product_name : installed;
}

}  // namespace

stringx vendor_text(const CSetupSettings& s) {
  if (s.company_url.empty()) return s.company_name;
  return s.company_name + L" (" + s.company_url + L")";
}

stringx error_code_text(std::int32_t result_code, std::int32_t first_error_code) {
  // The unsigned cast prints a negative code as its bit pattern: 1603 and -2147467259 give "1603 :
  // 0x80004005".
  return stringx::formatted(L"%ld : 0x%x", long(result_code), unsigned(first_error_code));
}

stringx compose_error_info(const error_report_input& in) {
  const CSetupSettings& s = *in.settings;
  // The COM error object is read first: the reads below may replace it.
  stringx text = com_error_description();
  text += stringx::formatted(
      L">%s (%d)\r\nPAPP:%s\r\nPVENDOR:%s\r\nPGUID:%s\r\n$%s%s%s\r\n@%s Service Pack %ld (%ld) \r\nIE Version: %s",
      source_label(in.error_source_file).c_str(), int(in.first_error_line), product_text(s).c_str(),
      vendor_text(s).c_str(), s.product_code.c_str(), lk::internal_version(s.launcher_path).c_str(),
      s.from_internet ? L"WEB" : L"", s.from_package ? L"PAK" : L"", lk::os_name().c_str(),
      long(lk::os_service_pack_major()), long(lk::os_build_number()), lk::ie_version().c_str());
  return text;
}

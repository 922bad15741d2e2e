// The error text a failed run leaves for support engineers: where it
// failed, what was being installed, and on which system.
#pragma once
#include <windows.h>

#include <cstdint>

#include "contracts/setup_settings.h"
#include "foundation/stringx.h"

// What the error text is built from.
struct error_report_input {
  const CSetupSettings* settings = nullptr;
  std::int32_t first_error_line = 0;
  stringx error_source_file;
};

// The source label, product, vendor and product code, internal version,
// delivery, operating system and Internet Explorer version, in their
// order; preceded by the description of the thread's COM error object.
stringx compose_error_info(const error_report_input& in);

// "Company (URL)" or "Company".
stringx vendor_text(const CSetupSettings& s);

// "%ld : 0x%x" with the result and the first error code.
stringx error_code_text(std::int32_t result_code, std::int32_t first_error_code);

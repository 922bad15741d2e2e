// The error text a failed run leaves for support engineers, and the
// message box through which the launcher's own messages go (nothing is
// shown in silent or automatic runs unless asked for).
#pragma once
#include <windows.h>

#include <cstdint>

#include "foundation/stringx.h"
#include "launcher/setup_settings.h"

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

// Flag of message_box: show even in a silent or automatic run.
const unsigned message_box_always = 2;

// MessageBoxW with the setup title, mirrored reading for right-to-left
// languages; returns silent_result without showing anything when the run is
// silent or automatic (unless message_box_always).
int message_box(const CSetupSettings& s, HWND owner, const stringx& text, UINT type, int silent_result, unsigned flags);

// The caption of every launcher window: "<Product> - Larkspan Wizard", or
// "Larkspan Wizard" without a product name.
stringx setup_title(const CSetupSettings& s);

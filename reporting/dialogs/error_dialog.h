// The error dialog a failed run ends with: the code, the vendor's advice
// (or the disk-space message), the error text under Detail, and Report,
// which opens the vendor's error-report page in the browser.
#pragma once
#include <windows.h>

#include <cstdint>

#include "contracts/setup_settings.h"
#include "foundation/stringx.h"

struct error_dialog_facts {
  const CSetupSettings* settings = nullptr;
  std::int32_t result_code = 0;
  std::int32_t first_error_code = 0;
  stringx error_info;           // the details text's error information
  stringx error_text_override;  // replaces the vendor paragraph when not empty
};

// Shows the dialog modally (ownerless) and returns its end code: 1 when it
// was closed, 1 without showing anything in a silent or automatic run, and
// -1 or 0 when it could not be made (the caller then shows a message box).
INT_PTR run_error_dialog(const error_dialog_facts& facts);

// Opens the report page for the facts: the address built from the
// settings' error_report_url, and only when it is an http or https address
// (anything else opens nothing). False when nothing was opened.
bool open_error_report(const error_dialog_facts& facts);

// Creation of every launcher dialog from its template: nothing in silent
// runs, the language's font in place of Tahoma 8, and a mirrored layout for
// right-to-left languages. The prerequisite dialog and the error dialog use
// it as the launcher's own windows do.
#pragma once
#include <windows.h>

#include <cstdint>

#include "contracts/setup_settings.h"

namespace ui {

// Flags of create_dialog and run_dialog.
constexpr unsigned keep_template_font = 1;  // no font replacement
constexpr unsigned show_when_silent = 2;    // shown even in silent or automatic runs

// A modeless dialog from template `template_id` of the settings' module (the
// running program when it has none). Null without showing anything in a
// silent or automatic run (unless show_when_silent); null with the thread's
// last error set when the template is missing or the dialog cannot be made.
HWND create_dialog(const CSetupSettings& settings, unsigned template_id, HWND parent, DLGPROC procedure,
                   LPARAM parameter, unsigned flags = 0);

// The same as a modal dialog: its end code; `silent_answer` without showing
// anything in a silent or automatic run; -1 (last error set) when it cannot
// be shown.
INT_PTR run_dialog(const CSetupSettings& settings, unsigned template_id, HWND parent, DLGPROC procedure,
                   LPARAM parameter, INT_PTR silent_answer, unsigned flags = 0);

// The HRESULT of a window that could not be made: 0x80070000 with the
// thread's last error, or E_UNEXPECTED when there is none.
std::int32_t last_window_error();

// True when the settings' language reads right to left.
bool right_to_left(const CSetupSettings& settings);

}  // namespace ui

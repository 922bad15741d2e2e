// The message box through which the launcher's own messages go, and the
// caption every launcher window carries. Nothing is shown in silent or
// automatic runs unless asked for.
#pragma once
#include <windows.h>

#include "contracts/setup_settings.h"
#include "foundation/stringx.h"

// Flag of message_box: show even in a silent or automatic run.
const unsigned message_box_always = 2;

// MessageBoxW with the setup title, mirrored reading for right-to-left
// languages; returns silent_result without showing anything when the run is
// silent or automatic (unless message_box_always).
int message_box(const CSetupSettings& s, HWND owner, const stringx& text, UINT type, int silent_result, unsigned flags);

// The MB_ type message_box shows `type` with: MB_RTLREADING and MB_RIGHT
// added for a right-to-left language.
UINT message_box_type(const CSetupSettings& s, UINT type);

// The caption of every launcher window: "<Product> - Larkspan Wizard", or
// "Larkspan Wizard" without a product name.
stringx setup_title(const CSetupSettings& s);

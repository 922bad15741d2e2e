// The simple language dialog of the compact start-up: the offered languages
// in a drop-down list, OK and Cancel.
#pragma once
#include <cstdint>

#include "contracts/setup_settings.h"

namespace ui {

// 0 when OK was chosen (settings.ui_language is then the chosen language),
// 0x80042000 when cancelled, the window's HRESULT when it cannot be shown.
// A silent run answers OK without showing anything.
std::int32_t run_language_dialog(CSetupSettings& settings);

}  // namespace ui

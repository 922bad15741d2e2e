// The start-up user interface of the main stages (skin, frame, instance
// page, language page or dialog, splash, initialization dialog or progress
// page) and the prerequisite stage it runs. Each returns its code; the
// start-up is a recovery scope that sets the result code -6008.
#pragma once
#include <cstdint>

#include "launcher/stage_host.h"

// 0, 0x80042000 when the user cancelled, or the failure code.
std::int32_t run_startup_interface(stage_host& host);

// 0, or 0x80042000 when the prerequisite manager ended the run. Skipped
// (0) when the package runs from the installed product's own folder.
std::int32_t run_prerequisite_stage(stage_host& host);

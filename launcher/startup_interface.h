// The start-up user interface of the main stages (skin, frame, instance
// page, language page or dialog, splash, initialization dialog or progress
// page) and the prerequisite stage it runs. Each returns its code; the
// start-up is a recovery scope that sets the result code -6008.
#pragma once
#include <cstdint>

#include "launcher/stage_host.h"

// 0, 0x80042000 when the user cancelled, or the failure code.
std::int32_t run_startup_interface(stage_host& host);

// 0, or the code that ends the run after the prerequisite phase: 0x80042000
// in an interactive run, a failure or the restart-due code in a silent one,
// the phase's own result in the elevated copy that runs it alone. Skipped
// (0) when the package runs from the installed product's own folder.
std::int32_t run_prerequisite_stage(stage_host& host);

// True for the elevated copy that a launcher lacking rights starts for its
// prerequisites (its command line carries /runprerequisites).
bool elevated_prerequisite_run(const CSetupSettings& settings);

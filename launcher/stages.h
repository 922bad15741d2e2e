// The stage sequences that follow the preparation of the run: the main
// stages (start-up user interface, prerequisites, engine) and the resume
// stages after a restart. Each is a recovery scope and returns its code.
#pragma once
#include <cstdint>

class CSetup;
class CSetupSettings;

std::int32_t run_main_stages(CSetup& setup);
// True for the elevated copy that a launcher lacking rights starts for its
// prerequisites (its command line carries /runprerequisites).
bool elevated_prerequisite_run(const CSetupSettings& settings);
std::int32_t run_resume_stages(CSetup& setup);

// The stage sequences that follow the preparation of the run: the main
// stages (start-up user interface, prerequisites, engine) and the resume
// stages after a restart. Each is a recovery scope and returns its code.
#pragma once
#include <cstdint>

#include "launcher/stage_host.h"

std::int32_t run_main_stages(stage_host& host);
std::int32_t run_resume_stages(stage_host& host);

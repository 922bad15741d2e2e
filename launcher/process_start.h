// What the entry point does around the run: error mode, library search,
// COM and its process security, common controls, trace start, and the
// seams through which lower layers reach the trace and the media layer.
#pragma once
#include <windows.h>

#include "foundation/stringx.h"

// Steps before the run; returns whether COM was initialised (and must be
// uninitialised at the end).
bool start_process(const wchar_t* raw_command_line);
// The launcher's own file (at most 260 characters).
stringx own_module_path();

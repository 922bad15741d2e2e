// What the entry point does around the run: error mode, library search,
// trace start, COM and its process security when the run needs them, and the
// seams through which lower layers reach the trace and the media layer.
#pragma once
#include <windows.h>

#include "foundation/stringx.h"

// Steps before the run: error mode, library search, trace start, seams;
// a run that goes on to host the engine also has the display opened on a
// helper thread meanwhile (under Wine that takes some 50 ms).
void start_process(const wchar_t* raw_command_line);
// Initialises COM for an apartment-threaded main thread and sets its
// process security, once per process; later calls only return the first
// answer. Called where the run goes on to host the engine or to show an
// error, so that a launcher that only relaunches its copy never starts COM
// (its apartment window opens the display under Wine). Returns whether COM
// is initialised.
bool start_com();
// Uninitialises COM when start_com initialised it.
void end_com();
// The launcher's own file (at most 260 characters).
stringx own_module_path();

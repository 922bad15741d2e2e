// The pieces of the verbose log that tests reach directly: the line for a
// given local time, the source label's tail, and forgetting the switch.
#pragma once
#include <windows.h>

#include "foundation/stringx.h"

namespace lk {

// "M-d-yyyy[hh:mm:ss tt]: message  --  File: label tail, Line: n" CR LF,
// date and time in the system default locale.
stringx verbose_log_line(const SYSTEMTIME& local_time, const wchar_t* message, const wchar_t* source_label, int line);
// The last two components of a source path ("/" or "\" separated), joined
// with a backslash: "prerequisites\prq_file.cpp".
stringx source_label_tail(const wchar_t* source_label);
// Makes the next message read the registry switch again (the product reads
// it once per process).
void reset_verbose_log_for_testing();

}  // namespace lk

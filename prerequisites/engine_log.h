// The one door from the prerequisite engine log to the verbose debug log.
#pragma once
#include "foundation/stringx.h"

namespace prq {

// Source label under which the engine log lines have always been written.
extern const wchar_t kEngineLogSource[];
// The start of every engine log line.
extern const wchar_t kEngineLogPrefix[];

// Writes one finished line (the verbose log decides whether it is on).
void write_engine_log(const stringx& line, int source_line);

}  // namespace prq

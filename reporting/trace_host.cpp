// Host build: pure code that traces links against these; the trace file
// itself exists only in the product build.
#include "reporting/trace.h"

namespace lk {
void start_tracing() {}
bool tracing_enabled() { return false; }
}  // namespace lk

void LKTracingInternal_TraceEx(const wchar_t*, const wchar_t*, const wchar_t*, ...) {}
void write_trace_record(const wchar_t*) {}

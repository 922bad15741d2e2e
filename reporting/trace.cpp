// The process-wide trace: one session, started once by the entry point and
// used from any thread afterwards.
#include "reporting/trace.h"

#include <cstdarg>

#include "reporting/trace_session.h"

namespace {
// Never destroyed: the clean-up list traces the files it removes while the
// process ends, possibly after static objects have gone.
lk::trace_session& process_trace() {
  static lk::trace_session* session = new lk::trace_session;
  return *session;
}
}  // namespace

namespace lk {
void start_tracing() { process_trace().start(); }
bool tracing_enabled() { return process_trace().enabled(); }
}  // namespace lk

void LKTracingInternal_TraceEx(const wchar_t* category, const wchar_t* subcategory, const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  process_trace().ventry(category, subcategory, format, args);
  va_end(args);
}

void write_trace_record(const wchar_t* text) {
  if (process_trace().enabled()) process_trace().write_record(text);
}

// The guard behind run_guarded. The filter is process-wide; the guard state
// names the thread it protects, so a fault on any other thread goes on to
// the filter that was there before.
#include "prerequisites/fault_guard.h"

#include <setjmp.h>

namespace prq {
namespace {

struct guard_state {
  jmp_buf recovery;
  DWORD thread;
  EXCEPTION_RECORD record;
  guard_state* outer;
  LPTOP_LEVEL_EXCEPTION_FILTER previous_filter;  // the filter before the outermost guard
};

guard_state* volatile g_current = nullptr;

// Where a faulting thread resumes: out of the exception dispatch, on its
// own stack, from where longjmp can unwind to the guard.
__attribute__((noinline, noreturn)) void resume_at_recovery() { longjmp(g_current->recovery, 1); }

LONG WINAPI guard_filter(EXCEPTION_POINTERS* ep) {
  guard_state* g = g_current;
  if (!g) return EXCEPTION_CONTINUE_SEARCH;
  bool continuable = !(ep->ExceptionRecord->ExceptionFlags & EXCEPTION_NONCONTINUABLE);
  if (g->thread == GetCurrentThreadId() && continuable) {
    g->record = *ep->ExceptionRecord;
    ep->ContextRecord->Eip = DWORD(reinterpret_cast<ULONG_PTR>(&resume_at_recovery));
    return EXCEPTION_CONTINUE_EXECUTION;
  }
  return g->previous_filter ? g->previous_filter(ep) : EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

DWORD call_guarded(void (*fn)(void*), void* context, EXCEPTION_RECORD* record) {
  guard_state state;
  ZeroMemory(&state, sizeof state);
  state.thread = GetCurrentThreadId();
  state.outer = g_current;
  LPTOP_LEVEL_EXCEPTION_FILTER replaced = SetUnhandledExceptionFilter(guard_filter);
  state.previous_filter = state.outer ? state.outer->previous_filter : replaced;
  g_current = &state;
  volatile DWORD code = 0;
  if (setjmp(state.recovery) == 0) {
    fn(context);
  } else {
    code = state.record.ExceptionCode ? state.record.ExceptionCode : DWORD(EXCEPTION_ACCESS_VIOLATION);
    if (record) *record = state.record;
  }
  g_current = state.outer;
  SetUnhandledExceptionFilter(replaced);
  return code;
}

}  // namespace prq

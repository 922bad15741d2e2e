// Each thread's record of the exceptions it is handling, which the C++
// runtime asks for on every throw and catch, kept in a fiber-local slot in
// place of the runtime's emulated thread-local storage (which brings its
// own key and destructor machinery). A thread's record is made on its first
// exception and freed when it ends. The caller's last error survives, as a
// catch often reads it.
#if defined(_WIN32) && defined(__GNUC__) && !defined(__SEH__)
#include <windows.h>

#include <cstdlib>

namespace {

// The runtime's layout of the record.
struct exception_globals {
  void* caught_exceptions;
  unsigned int uncaught_exceptions;
};

LONG volatile g_slot = LONG(FLS_OUT_OF_INDEXES);

void WINAPI free_record(void* record) {
  if (record) HeapFree(GetProcessHeap(), 0, record);
}

DWORD slot() {
  DWORD current = DWORD(g_slot);
  if (current != FLS_OUT_OF_INDEXES) return current;
  DWORD mine = FlsAlloc(free_record);
  if (mine == FLS_OUT_OF_INDEXES) std::abort();  // as the runtime does when it has no storage
  LONG before = InterlockedCompareExchange(&g_slot, LONG(mine), LONG(FLS_OUT_OF_INDEXES));
  if (DWORD(before) == FLS_OUT_OF_INDEXES) return mine;
  FlsFree(mine);  // another thread was first
  return DWORD(before);
}

}  // namespace

extern "C" {

void* __cxa_get_globals() noexcept {
  DWORD last_error = GetLastError();
  DWORD index = slot();
  void* record = FlsGetValue(index);
  if (!record) {
    record = HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(exception_globals));
    if (!record || !FlsSetValue(index, record)) std::abort();
  }
  SetLastError(last_error);
  return record;
}

void* __cxa_get_globals_fast() noexcept { return __cxa_get_globals(); }

}  // extern "C"
#endif

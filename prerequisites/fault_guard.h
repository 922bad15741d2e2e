// Processor faults inside the Windows Installer calls end as a thrown
// CSehException instead of ending the launcher. mingw has no structured-
// exception translator, so a guarded call marks the thread and installs a
// top-level exception filter for its duration: a fault that no handler of
// the installer took redirects the thread to a recovery point set with
// setjmp, and msvcrt's longjmp unwinds the installer's SEH frames on the way.
#pragma once
#include <windows.h>

#include <utility>

namespace prq {

// A structured exception that reached the guard: code and the exception
// record as it was (the pointers the filter saw do not outlive the fault).
class CSehException {
 public:
  explicit CSehException(const EXCEPTION_RECORD& record) : record_(record) {}
  virtual ~CSehException() {}
  DWORD code() const { return record_.ExceptionCode; }
  const EXCEPTION_RECORD& record() const { return record_; }

 private:
  EXCEPTION_RECORD record_;
};

// Runs fn(context) on this thread. Returns 0 when it returned, or the code
// of an unhandled structured exception raised inside it (record filled).
// fn's own frames are left without their destructors running, so what runs
// under the guard holds no objects that own resources: plain calls into the
// installer and the handler it calls back.
DWORD call_guarded(void (*fn)(void*), void* context, EXCEPTION_RECORD* record);

// call_guarded for a callable; throws CSehException for a caught fault.
template <class F>
void run_guarded(F&& f) {
  typedef typename std::remove_reference<F>::type callable;
  EXCEPTION_RECORD record;
  DWORD code = call_guarded([](void* c) { (*static_cast<callable*>(c))(); }, &f, &record);
  if (code != 0) throw CSehException(record);
}

}  // namespace prq

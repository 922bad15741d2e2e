// The entry of every unit-test program that runs under Wine.
//
// GoogleTest starts a watcher thread the first time a thread records a test
// result (a skip, a failure, a trace). Wine 8 faults in its own process exit
// when a thread is still starting, which turned a short run whose only test
// skipped right before the exit into a crash now and then on a loaded
// machine. So the watcher is started first, and the tests begin once the
// loader has announced the new thread (a TLS callback sees its attach).
//
// Programs that link the media layer install its seams here, as the
// launcher's entry point does (LK_UNIT_MEDIA_SEAMS); lower programs leave
// the URL opener empty.
#include <windows.h>

#include <gtest/gtest.h>

#ifdef LK_UNIT_MEDIA_SEAMS
#include "transfer/media_seams.h"
#endif

namespace {

HANDLE thread_attached = CreateEventW(nullptr, TRUE, FALSE, nullptr);

void NTAPI on_thread_event(PVOID, DWORD reason, PVOID) {
  if (reason == DLL_THREAD_ATTACH && thread_attached) SetEvent(thread_attached);
}

}  // namespace

// The C runtime's TLS directory runs every callback placed between its
// .CRT$XLA and .CRT$XLZ markers.
extern "C" __attribute__((section(".CRT$XLF"), used)) const PIMAGE_TLS_CALLBACK lk_test_thread_callback =
    on_thread_event;

int main(int argc, char** argv) {
#ifdef LK_UNIT_MEDIA_SEAMS
  lk::install_media_seams();
#endif
  testing::InitGoogleTest(&argc, argv);
  { testing::ScopedTrace start_watcher(__FILE__, __LINE__, "start the result watcher"); }
  if (thread_attached) WaitForSingleObject(thread_attached, 30000);
  return RUN_ALL_TESTS();
}

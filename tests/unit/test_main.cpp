// The entry of every unit-test program that runs under Wine.
//
// GoogleTest starts a watcher thread the first time a thread records a test
// result (a skip, a failure, a trace). Wine 8 can fault in its own process
// exit when that thread is still starting, which turned a run whose only
// test skipped right before the exit into a crash now and then on a loaded
// machine. Starting the watcher before any test runs leaves it the whole run
// to come up.
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  { testing::ScopedTrace start_watcher(__FILE__, __LINE__, "start the result watcher"); }
  return RUN_ALL_TESTS();
}

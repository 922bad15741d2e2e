// CSetup: the initialization progress of a run only moves forward, whatever
// order the stages report in, and the engine's own progress starts from the
// position the stages reached.
#include "launcher/setup.h"

#include <gtest/gtest.h>

#include "foundation/cleanup_list.h"

namespace {

TEST(SetupProgressTest, ThePositionNeverMovesBackwards) {
  lk::cleanup_list cleanup;
  CSetup setup(cleanup);
  EXPECT_EQ(setup.progress_position(), 0);
  const struct { int sent, expected; } steps[] = {
      {5, 5}, {10, 10}, {10, 10}, {7, 10}, {0, 10}, {-3, 10}, {50, 50}, {45, 50}, {100, 100}, {95, 100},
  };
  for (const auto& s : steps) {
    setup.set_init_progress(s.sent);
    EXPECT_EQ(setup.progress_position(), s.expected) << "after " << s.sent;
  }
}

}  // namespace

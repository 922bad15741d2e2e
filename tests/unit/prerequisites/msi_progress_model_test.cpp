// Windows Installer's progress messages as they move the bar.
#include "prerequisites/msi_progress_model.h"

#include <gtest/gtest.h>

#include "tests/unit/foundation/test_text.h"

namespace {

TEST(MsiProgressModel, FieldsAreCutAtTheirMarkersAndTrimmed) {
  std::vector<stringx> f = prq::progress_fields(L"1: 0 2: 1500\t3: 0 4: 1 \n");
  ASSERT_EQ(f.size(), 4u);
  EXPECT_EQ(u8(f[0]), "0");
  EXPECT_EQ(u8(f[1]), "1500");
  EXPECT_EQ(u8(f[2]), "0");
  EXPECT_EQ(u8(f[3]), "1");
  EXPECT_EQ(prq::progress_fields(L"1: 2 2: 25 ").size(), 2u);
  EXPECT_TRUE(prq::progress_fields(L"no fields").empty());
}

TEST(MsiProgressModel, ResetThenReportsMoveForward) {
  prq::msi_progress_model m;
  // Reports before the first reset do nothing.
  EXPECT_FALSE(m.on_progress(L"1: 2 2: 100 ").set_position);
  prq::bar_update u = m.on_progress(L"1: 0 2: 1000 3: 0 4: 0 ");
  EXPECT_TRUE(u.set_range);
  EXPECT_EQ(u.range, 1000);
  EXPECT_EQ(u.position, 0);
  u = m.on_progress(L"1: 2 2: 250 ");
  EXPECT_TRUE(u.set_position);
  EXPECT_EQ(u.position, 250);
  u = m.on_progress(L"1: 2 2: 250 3: 0 4: 0 ");  // extra fields do not matter
  EXPECT_EQ(u.position, 500);
}

TEST(MsiProgressModel, BackwardResetStartsAtTheTotal) {
  prq::msi_progress_model m;
  prq::bar_update u = m.on_progress(L"1: 0 2: 400 3: 1 4: 0 ");
  EXPECT_EQ(u.position, 400);
  EXPECT_EQ(m.on_progress(L"1: 2 2: 100 ").position, 300);
  // Field 4 = 1: the bar shows the total at once.
  prq::msi_progress_model n;
  EXPECT_EQ(n.on_progress(L"1: 0 2: 400 3: 0 4: 1 ").position, 400);
}

TEST(MsiProgressModel, ActionDataStepsOnlyWhileStepping) {
  prq::msi_progress_model m;
  EXPECT_FALSE(m.on_action_data().step_it);  // no reset yet
  m.on_progress(L"1: 0 2: 1000 3: 0 4: 0 ");
  EXPECT_FALSE(m.on_action_data().step_it);  // stepping is off until type 1 says so
  prq::bar_update u = m.on_progress(L"1: 1 2: 10 3: 1 ");
  EXPECT_TRUE(u.set_step);
  EXPECT_EQ(u.step, 10);
  EXPECT_TRUE(m.on_action_data().step_it);
  EXPECT_EQ(m.position(), 10);
  m.on_action_start();
  EXPECT_FALSE(m.on_action_data().step_it);
  m.on_progress(L"1: 1 2: 10 3: 1 ");
  m.on_progress(L"1: 1 2: 10 3: 0 ");  // field 3 = 0 switches stepping off
  EXPECT_FALSE(m.on_action_data().step_it);
}

}  // namespace

// The prerequisite manager against real .prq files, the real registry (a
// private HKEY_CURRENT_USER) and real child programs, with a fake host.
#include "prerequisites/prereq_mgr.h"

#include <gtest/gtest.h>

#include "foundation/user_rights.h"
#include "tests/unit/prerequisites/prereq_phase_fixture.h"

namespace {

// A description without conditions counts as needed, so it is scheduled unless its feature list or
// the resume index keeps it out.
const std::string kNoConditions = "<properties Id=\"X\"/>";
// A description with this condition is left out of the schedule, and the log speaks of it as
// already installed.
const std::string kFalseCondition =
    "<condition Type=\"1\" Comparison=\"1\" Path=\"HKEY_CURRENT_USER\\Software\\LarkspanNoSuchKey\"/>";

// The key is the number N of the setup.ini entry PreReqN, not a rank in the schedule: when only
// entries 0 and 3 are taken, the result is {0, 3}.
std::vector<int> indexes(const CSetupPrereqMgr& m) {
  std::vector<int> out;
  for (const auto& e : m.scheduled()) out.push_back(e.first);
  return out;
}

class PrereqMgrTest : public PrereqPhaseTest {};

TEST_F(PrereqMgrTest, ScheduleFollowsListFeaturesConditionsAndResumeIndex) {
  add(0, L"A.prq", kNoConditions);
  add(1, L"B.prq", kFalseCondition);
  add(2, L"C.prq", kNoConditions, L"X,Y");
  add(3, L"D.prq", kNoConditions + "<behavior Hidden=\"1\" Lua=\"1\"/>");
  add(5, L"E.prq", kNoConditions);  // after the gap: never read

  CSetupPrereqMgr manager(host_);
  bool needs_admin = false, has_visible = false;
  EXPECT_TRUE(manager.check(L"", needs_admin, has_visible));
  // B falls out by its condition, C because it has a feature list and this call passes no
  // features, and E because reading stops at the missing PreReq4.
  EXPECT_EQ(indexes(manager), (std::vector<int>{0, 3}));
  EXPECT_TRUE(needs_admin) << "A needs administrator rights";
  EXPECT_TRUE(has_visible);
  EXPECT_TRUE(manager.scheduled().at(3).hidden);
  EXPECT_TRUE(host_.called("set_host_value 15 1")) << "C has a feature list";
  std::string log = box_.log();
  EXPECT_NE(log.find("Prerequisite 'A.prq' scheduled before feature selection"), std::string::npos) << log;
  EXPECT_NE(log.find("Skipping prerequisite 'B.prq' because it was installed before the reboot"), std::string::npos);
  EXPECT_NE(log.find("Features do not match for prerequisite 'C.prq'"), std::string::npos);
  EXPECT_EQ(log.find("E.prq"), std::string::npos);

  // A feature list with empty items is the list of its names.
  EXPECT_TRUE(manager.check(L",,Y,", needs_admin, has_visible));
  // The schedule is built anew by each check: 0 and 3 are gone. Given features, it takes the
  // entries that list one of them and leaves out those without a list.
  EXPECT_EQ(indexes(manager), (std::vector<int>{2}));
  EXPECT_NE(box_.log().find("Features match for prerequisite 'C.prq'"), std::string::npos);

  // After a restart, everything up to the recorded index counts as done.
  host_.resume_index = 0;
  EXPECT_TRUE(manager.check(L"", needs_admin, has_visible));
  // Index 0 is done and D alone remains. It is marked Lua, so no administrator rights are needed,
  // and Hidden, so nothing is visible; both flags therefore come out false.
  EXPECT_EQ(indexes(manager), (std::vector<int>{3}));
  EXPECT_FALSE(needs_admin);
  EXPECT_FALSE(has_visible);
}

// Names are compared whole and exactly: "x" does not match "X", "Y" does not match "Yz", and the
// trailing blank in "Yz " is not trimmed. Empty items are no names, so "," matches nothing
// although the entry's own list has empty items too. A repeated name does no harm.
TEST_F(PrereqMgrTest, FeatureListsMatchWhenTheyShareAName) {
  add(0, L"C.prq", kNoConditions, L"X,,Yz,");
  struct {
    const wchar_t* features;
    bool scheduled;
  } cases[] = {
      {L"X", true},     {L"Yz", true},   {L"Q,Yz", true}, {L",,X,", true}, {L"x", false},
      {L"yz", false},   {L"Y", false},   {L"XYz", false}, {L"Yz ", false}, {L",", false},
      {L"Q,R,S", false}, {L"Yz,Yz", true},
  };
  CSetupPrereqMgr manager(host_);
  for (const auto& c : cases) {
    bool needs_admin = false, has_visible = false;
    EXPECT_EQ(manager.check(c.features, needs_admin, has_visible), c.scheduled) << u8(c.features);
  }
}

TEST_F(PrereqMgrTest, RunResumesAfterTheRecordedIndexAndRemovesTheBookkeeping) {
  media_child(L"First");
  media_child(L"Second");
  add(0, L"First.prq", child_prq(L"First", L"first.txt"));
  add(1, L"Second.prq", child_prq(L"Second", L"second.txt", "", "Hidden=\"1\" Lua=\"1\""));
  // The stored text is the index of the last prerequisite dealt with. First's marker file is
  // missing, so its condition would still ask for it; this index alone keeps it from running.
  set_value(kCurrentVersion, kResumeValue, L"0");
  set_value(kRunOnce, kRunOnceValue, L"old command");

  EXPECT_EQ(run_prerequisite_manager(host_, 1, L"", true), 0);
  EXPECT_FALSE(sandbox_file_exists(L"first.txt")) << "installed before the restart";
  EXPECT_TRUE(sandbox_file_exists(L"second.txt"));
  EXPECT_EQ(host_.resume_index, 0);
  EXPECT_EQ(value(kCurrentVersion, kResumeValue), "<missing>");
  EXPECT_EQ(value(kRunOnce, kRunOnceValue), "<missing>");
  // Only a hidden prerequisite ran: the host's progress dialog showed it.
  EXPECT_TRUE(host_.called("show_host_progress"));
  EXPECT_NE(box_.log().find("Showing initialization dialog for prerequisites."), std::string::npos);
  EXPECT_NE(box_.log().find("Prerequisites returning 0"), std::string::npos);
}

// A refusal ends the phase with 2 before any child is started. The RunOnce command stays, unlike
// in the runs that return 0, which remove it.
TEST_F(PrereqMgrTest, HostProgressRefusedStopsWithoutCleaningUp) {
  media_child(L"Hidden");
  add(0, L"Hidden.prq", child_prq(L"Hidden", L"hidden.txt", "", "Hidden=\"1\" Lua=\"1\""));
  set_value(kRunOnce, kRunOnceValue, L"command");
  host_.show_progress_answer = false;
  EXPECT_EQ(run_prerequisite_manager(host_, 1, L"", true), 2);
  EXPECT_FALSE(sandbox_file_exists(L"hidden.txt"));
  EXPECT_EQ(value(kRunOnce, kRunOnceValue), "command");
}

TEST_F(PrereqMgrTest, SavedFeatureListSkipsThePhaseOnce) {
  media_child(L"First");
  add(0, L"First.prq", child_prq(L"First", L"first.txt"));
  // The saved list is used up by the first run, which hands it to the host as value 17 and
  // installs nothing. The second call finds no such value and goes through the phase as usual, so
  // first.txt appears only then.
  set_value(kCurrentVersion, L"%LK_PREREQF%-Test Product", L"X,Y");
  EXPECT_EQ(run_prerequisite_manager(host_, 1, L"", true), 0);
  EXPECT_TRUE(host_.called("set_host_value 17 X,Y"));
  EXPECT_FALSE(sandbox_file_exists(L"first.txt"));
  EXPECT_EQ(value(kCurrentVersion, L"%LK_PREREQF%-Test Product"), "<missing>");
  EXPECT_EQ(run_prerequisite_manager(host_, 1, L"", true), 0);
  EXPECT_TRUE(sandbox_file_exists(L"first.txt"));
}

// No PreReq0 is listed, so there is nothing to run and no progress to show, but a leftover RunOnce
// command is still removed.
TEST_F(PrereqMgrTest, NothingScheduledEndsAtOnce) {
  set_value(kRunOnce, kRunOnceValue, L"command");
  EXPECT_EQ(run_prerequisite_manager(host_, 1, L"", true), 0);
  EXPECT_EQ(value(kRunOnce, kRunOnceValue), "<missing>");
  EXPECT_FALSE(host_.called("show_host_progress"));
}

// Stands in for the groups of the process's own token: the read is reported as successful and
// yields a single, enabled group. The rights check then gives the same answer whichever account
// runs the tests.
lk::token_groups standard_user() {
  static const unsigned char users[] = {1, 2, 0, 0, 0, 0, 0, 5, 32, 0, 0, 0, 0x21, 2, 0, 0};
  lk::token_groups g{lk::token_groups::read, {}};
  g.groups.push_back({std::vector<unsigned char>(users, users + sizeof users), SE_GROUP_ENABLED});
  return g;
}

TEST_F(PrereqMgrTest, SilentRunNeedingRightsStopsWithoutShowingAnything) {
  media_child(L"Admin");
  // The description is not marked Lua, so it asks for administrator rights.
  add(0, L"Admin.prq", child_prq(L"Admin", L"admin.txt"));
  lk::token_groups_provider old = lk::set_token_groups_provider(standard_user);
  int result = run_prerequisite_manager(host_, 1, L"", true);
  // The provider is shared by the whole process, so the old one is put back right after the run;
  // otherwise later tests would also see the substitute groups.
  lk::set_token_groups_provider(old);
  EXPECT_EQ(result, 2);
  EXPECT_FALSE(sandbox_file_exists(L"admin.txt"));
  EXPECT_NE(box_.log().find("Administrative privileges are required, but setup is silent. Exiting setup."),
            std::string::npos)
      << box_.log();
}

}  // namespace

// Restart decisions after a prerequisite ran.
#include "prerequisites/restart_rules.h"

#include <gtest/gtest.h>

#include "tests/unit/foundation/test_text.h"

namespace {

// Checks with tables of inputs and results whether an exit code means a restart, which steps
// follow from a restart behaviour, and how many pending renames a wininit text holds. Codes are
// compared as 32-bit values, so -1 in a list matches 0xFFFFFFFF, and blanks around the numbers do
// not matter.
TEST(RestartRules, ReturnCodesThatMeanARestart) {
  struct {
    const wchar_t* list;
    bool msi;
    std::uint32_t code;
    bool restart;
  } cases[] = {
      {L"3010,1641", false, 1641, true}, {L"3010,1641", false, 3010, true}, {L"3010,1641", false, 0, false},
      {L"", true, 3010, true},           {L"", true, 1641, true},           {L"", false, 3010, false},
      {L"", true, 0, false},             {L"5", true, 3010, false},        // a list replaces the installer's codes
      {L" 7 , 9", false, 9, true},       {L"-1", false, 0xFFFFFFFFu, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(prq::return_code_means_restart(c.list, c.msi, c.code), c.restart)
        << u8(c.list) << " msi=" << c.msi << " code=" << c.code;
}

TEST(RestartRules, BehaviorTable) {
  // Behaviours 8 and 16 ask even when no restart is required, and 16 restarts without asking when
  // one is. Every row that asks or restarts also ends the phase, while 32 only notes the restart
  // and lets the phase go on.
  struct {
    std::uint32_t behavior;
    bool required;
    bool ask, now, note, end;
  } cases[] = {
      {1, true, false, false, false, true},   {1, false, false, false, false, false},
      {2, true, true, false, false, true},    {2, false, false, false, false, false},
      {8, true, true, false, false, true},    {8, false, true, false, false, true},
      {16, true, false, true, false, true},   {16, false, true, false, false, true},
      {32, true, false, false, true, false},  {32, false, false, false, false, false},
      {4, true, false, false, false, false},  {3, true, false, false, false, false},
  };
  for (const auto& c : cases) {
    prq::restart_plan p = prq::plan_restart(c.behavior, c.required);
    SCOPED_TRACE(testing::Message() << "behavior " << c.behavior << " required " << c.required);
    EXPECT_EQ(p.ask, c.ask);
    EXPECT_EQ(p.restart_now, c.now);
    EXPECT_EQ(p.note_due_later, c.note);
    EXPECT_EQ(p.end_phase, c.end);
  }
}

// Puts the FF FE byte order mark first and a zero high byte after each character, which is right
// for ASCII input only.
std::string utf16(const std::string& ascii) {
  std::string out = "\xFF\xFE";
  for (char c : ascii) {
    out += c;
    out += '\0';
  }
  return out;
}

TEST(RestartRules, WininitRenameEntries) {
  const std::string text =
      "[Settings]\r\nA=1\r\n[Rename]\r\n; a comment\r\nNUL=C:\\old.dll\r\n\r\nC:\\a.dll=C:\\b.dll\r\n"
      "[Other]\r\nX=Y\r\n[rename]\r\nNUL=C:\\c.dll\r\n";
  // Two entries of [Rename] and one of [rename] count; the comment, the blank line and the entries
  // of other sections do not.
  EXPECT_EQ(prq::wininit_rename_count(text), 3u);
  EXPECT_EQ(prq::wininit_rename_count(utf16(text)), 3u);
  EXPECT_EQ(prq::wininit_rename_count(""), 0u);
  EXPECT_EQ(prq::wininit_rename_count("NUL=C:\\x.dll\r\n[rename]"), 0u);  // before any section
  // Entries that do not fit the profile buffer are not returned.
  EXPECT_EQ(prq::wininit_rename_count("[rename]\nNUL=1234\nNUL=5678\n", 10), 1u);
}

}  // namespace

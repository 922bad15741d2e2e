// The msiexec options of a prerequisite's command line as an in-process
// installation takes them.
#include "prerequisites/msi_command_line.h"

#include <gtest/gtest.h>

#include "tests/unit/foundation/test_text.h"

namespace {

struct translation_case {
  const wchar_t* command_line;
  unsigned ui_level;
  unsigned log_mode;
  const wchar_t* log_file;
  unsigned log_attributes;
  const wchar_t* properties;
};

const translation_case kCases[] = {
    {L"", 2, 0, L"", 0, L""},
    {L"ALLUSERS=1", 2, 0, L"", 0, L"ALLUSERS=1"},
    {L"/qb! /l*v \"C:\\Temp\\my log.txt\" ALLUSERS=1", 0x23, 0x1FDF, L"C:\\Temp\\my log.txt", 0, L"ALLUSERS=1"},
    {L"/passive", 35, 0, L"", 0, L"REBOOTPROMPT=S"},
    {L"/passive ALLUSERS=1", 35, 0, L"", 0, L"ALLUSERS=1 REBOOTPROMPT=S"},
    {L"/qn", 2, 0, L"", 0, L""},
    {L"/quiet", 2, 0, L"", 0, L""},
    {L"/QB", 2, 0, L"", 0, L""},  // the option in any case, its letters in lower case only
    {L"/qf", 5, 0, L"", 0, L""},
    {L"/qr+", 0x84, 0, L"", 0, L""},
    {L"/qb-", 0x43, 0, L"", 0, L""},
    {L"/log install.log", 2, 0xFDF, L"install.log", 0, L""},
    {L"/lie+! x.log A=1", 2, 0x12, L"x.log", 3, L"A=1"},
    {L"/L*V x.log", 2, 0x1FDF, L"x.log", 0, L""},
    {L"A=1 /qb B=2", 3, 0, L"", 0, L"A=1  B=2"},
    // An option word inside a quoted value is part of the value.
    {L"DIR=\"C:\\a /qb\"", 2, 0, L"", 0, L"DIR=\"C:\\a /qb\""},
    // Only whole words count: a property that merely contains the letters stays.
    {L"X=/qb", 2, 0, L"", 0, L"X=/qb"},
};

TEST(MsiCommandLine, TranslationTable) {
  for (const translation_case& c : kCases) {
    prq::msi_install_settings s = prq::translate_msi_command_line(c.command_line);
    SCOPED_TRACE(u8(c.command_line));
    EXPECT_EQ(s.ui_level, c.ui_level);
    EXPECT_EQ(s.log_mode, c.log_mode);
    EXPECT_EQ(u8(s.log_file), u8(c.log_file));
    EXPECT_EQ(s.log_attributes, c.log_attributes);
    EXPECT_EQ(u8(s.properties), u8(c.properties));
  }
}

}  // namespace

// The operating-system test of one element: each attribute's rule on a set
// of systems described by their facts, and the engine log text it leaves.
#include "prerequisites/os_condition.h"

#include <gtest/gtest.h>

#include "tests/unit/foundation/test_text.h"

namespace {

// The other systems start as copies of this one, directly or through another, so a fact changed
// here reaches each of them that does not set its own. ui_language, for one, is 1033 in all five.
prq::system_facts win7_x64() {
  prq::system_facts f;
  f.major_version = 6;
  f.minor_version = 1;
  f.build_number = 7601;
  f.platform_id = 2;
  f.csd_version = L"Service Pack 1";
  f.service_pack_major = 1;
  f.product_type = 1;
  f.ui_language = 1033;
  f.processor_architecture = 9;
  return f;
}
// minor_version stays 1 from the copy, which with major 5 makes version 5.1.
prq::system_facts xp_x86() {
  prq::system_facts f = win7_x64();
  f.major_version = 5;
  f.build_number = 2600;
  f.csd_version = L"";
  f.service_pack_major = 0;
  f.processor_architecture = 0;
  return f;
}
prq::system_facts win98() {  // version 4.10 also in the high word of the build number
  prq::system_facts f = xp_x86();
  f.major_version = 4;
  f.minor_version = 10;
  // High word 0x040A is major 4 and minor 0x0A = 10, the same version as the two fields above; the
  // low word holds build 2222.
  f.build_number = 0x040A0000u | 2222;
  f.platform_id = 1;
  // The last case of the table needs these blanks: untrimmed, " A " would sort below the minimum
  // "A", since a blank (0x20) comes before A (0x41), and the match would fail.
  f.csd_version = L" A ";
  return f;
}
prq::system_facts win_me() {
  prq::system_facts f = win98();
  f.minor_version = 10;  // what a compatibility layer may report
  // 0x5A is 90, so here the build number contradicts the field above: MinorVersion="90" matches
  // and "10" fails although minor_version says 10.
  f.build_number = 0x045A0000u | 3000;
  return f;
}
prq::system_facts server_ia64() {
  prq::system_facts f = win7_x64();
  f.product_type = 3;
  f.processor_architecture = 6;
  return f;
}

// Attribute text as it stands in a tag, parsed by the real reader.
sax::AttributeList attributes(const wchar_t* tag_attributes) {
  // The handler keeps the attributes itself, because the parser is a temporary that is gone once
  // its statement ends, before the list is returned.
  struct Grab : sax::DocumentHandler {
    sax::AttributeList list;
    void startDocument() override {}
    void startElement(const sax::string&, const sax::AttributeList& a) override { list = a; }
    void endDocument() override {}
    void endElement(const sax::string&) override {}
    void ignorableWhitespace(const sax::string&, int, int) override {}
    void characters(const sax::string&, int, int) override {}
  } grab;
  sax::string doc(L"<operatingsystemcondition ");
  doc.append(tag_attributes).append(L"/>");
  sax::Parser().parse(doc, grab);
  return grab.list;
}

struct Case {
  const wchar_t* attributes;
  prq::system_facts (*system)();
  bool matches;
  const wchar_t* log;
};

// Each tested attribute logs its own value and a comma, except Bits, and the first failure ends
// the test. On version 6.1, MajorVersion="5" MinorVersion="1" leaves "5, -- Failed!," with no
// trace of the minor version. CSDVersion, Language and Bits end a failure without the final comma;
// the other attributes add it.
TEST(OsCondition, AttributesInOrderWithTheirLogText) {
  // Some rows rule out a near miss. "service pack 1" fails on "Service Pack 1" because s (0x73)
  // sorts above S (0x53), so the minimum is not reached. BuildNumber "-1" fails on 7601, which a
  // signed minimum would let pass. Bits="3" fails on x64 through flag 1, although flag 2 alone
  // matches there.
  const Case cases[] = {
      {L"", win7_x64, true, L" -- Successful"},
      {L"MajorVersion=\"6\" MinorVersion=\"1\"", win7_x64, true, L"6,1, -- Successful"},
      {L"MajorVersion=\"5\" MinorVersion=\"1\"", win7_x64, false, L"5, -- Failed!,"},
      {L"MajorVersion=\"6\" MinorVersion=\"2\" BuildNumber=\"1\"", win7_x64, false, L"6,2, -- Failed!,"},
      // The order is fixed by the test, not by the file.
      {L"Bits=\"1\" MajorVersion=\"6\"", win7_x64, false, L"6, -- Failed!"},
      {L"ServicePackMajorMin=\"1\"", xp_x86, false, L"1, -- Failed!,"},
      {L"ServicePackMajorMin=\"1\"", win7_x64, true, L"1, -- Successful"},
      {L"ServicePackMajorMax=\"0\"", win7_x64, false, L"0, -- Failed!,"},
      {L"ServicePackMajorMax=\"1\"", win7_x64, true, L"1, -- Successful"},
      {L"BuildNumber=\"7601\"", win7_x64, true, L"7601, -- Successful"},
      {L"BuildNumber=\"7602\"", win7_x64, false, L"7602, -- Failed!,"},
      {L"BuildNumber=\"-1\"", win7_x64, false, L"-1, -- Failed!,"},
      {L"PlatformId=\"1\"", win7_x64, false, L"1, -- Failed!,"},
      // CSDVersion is a minimum in plain code order, trimmed of blanks.
      {L"CSDVersion=\" Service Pack 1\t\"", win7_x64, true, L" Service Pack 1\t, -- Successful"},
      {L"CSDVersion=\"Service Pack 2\"", win7_x64, false, L"Service Pack 2, -- Failed!"},
      {L"CSDVersion=\"Service Pack 0\"", win7_x64, true, L"Service Pack 0, -- Successful"},
      {L"CSDVersion=\"service pack 1\"", win7_x64, false, L"service pack 1, -- Failed!"},
      {L"CSDVersion=\"Service Pack 1\"", xp_x86, false, L"Service Pack 1, -- Failed!"},
      {L"ProductType=\"2|3\"", win7_x64, false, L"2|3, -- Failed!,"},
      {L"ProductType=\"2|3\"", server_ia64, true, L"2|3, -- Successful"},
      {L"ProductType=\"|1\"", win7_x64, true, L"|1, -- Successful"},
      {L"Language=\"1033\"", win7_x64, true, L"1033, -- Successful"},
      {L"Language=\"1031\"", win7_x64, false, L"1031, -- Failed!"},
      // Bits: only the lowest flag present decides; its value is not logged.
      {L"Bits=\"1\"", xp_x86, true, L" -- Successful"},
      {L"Bits=\"1\"", win7_x64, false, L" -- Failed!"},
      {L"Bits=\"2\"", xp_x86, false, L" -- Failed!"},
      {L"Bits=\"2\"", win7_x64, true, L" -- Successful"},
      {L"Bits=\"2\"", server_ia64, true, L" -- Successful"},
      {L"Bits=\"3\"", win7_x64, false, L" -- Failed!"},
      {L"Bits=\"4\"", win7_x64, true, L" -- Successful"},
      {L"Bits=\"4\"", server_ia64, false, L" -- Failed!"},
      {L"Bits=\"8\"", server_ia64, true, L" -- Successful"},
      {L"Bits=\"16\"", xp_x86, true, L" -- Successful"},
      // The Windows 95 family: the third byte of the build number counts too.
      {L"MinorVersion=\"10\"", win98, true, L"10, -- Successful"},
      {L"MinorVersion=\"10\"", win_me, false, L"10, -- Failed!,"},
      {L"MinorVersion=\"90\"", win_me, true, L"90, -- Successful"},
      {L"MinorVersion=\"90\"", win98, false, L"90, -- Failed!,"},
      {L"PlatformId=\"1\" CSDVersion=\"A\"", win98, true, L"1,A, -- Successful"},
  };
  for (const Case& c : cases) {
    stringx log;
    EXPECT_EQ(c.matches, prq::test_os_condition(attributes(c.attributes), c.system(), log)) << u8(c.attributes);
    EXPECT_EQ(stringx(c.log), log) << u8(c.attributes);
    EXPECT_TRUE(lk::stringx_exact(log.c_str()) == c.log) << u8(c.attributes) << " logged " << u8(log);
  }
}

TEST(OsCondition, AttributeModes) {
  sax::AttributeList a = attributes(L"X=\"5\"");
  stringx log;
  // An attribute that is not in the tag puts no condition on the system: the test passes and the
  // log stays empty.
  EXPECT_TRUE(prq::test_os_attribute(a, L"Y", 1, prq::mode_equal, log));
  EXPECT_EQ(L"", log);
  EXPECT_TRUE(prq::test_os_attribute(a, L"X", 5, prq::mode_equal, log));
  // The mode tells how the system's value, the third argument, may relate to the attribute's, and
  // its flags are alternatives. 6 against X="5" is neither equal nor less, so this fails; with
  // mode_greater it passes.
  EXPECT_FALSE(prq::test_os_attribute(a, L"X", 6, prq::mode_equal | prq::mode_less, log));
  EXPECT_TRUE(prq::test_os_attribute(a, L"X", 6, prq::mode_equal | prq::mode_greater, log));
  EXPECT_TRUE(prq::test_os_attribute(a, L"X", 4, prq::mode_less, log));
  // One entry for each of the four calls on X, the failed one included: the attribute's 5 is
  // logged, not the system's 5, 6, 6 and 4. The calls append, so they can share one log.
  EXPECT_EQ(L"5,5,5,5,", log);
}

}  // namespace

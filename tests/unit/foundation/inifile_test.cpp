// inifilex without files: the line rules, the typed reads, the text it
// writes, and the operations that change the model and its dirty flag.
#include "foundation/inifile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/foundation/inifile_dump.h"
#include "tests/unit/foundation/test_text.h"

namespace {

// The parse result is dropped, so callers use this for text they know to be good. The model comes
// back with its dirty flag clear.
inifilex parsed(const stringx& text, const wchar_t* separator = L"=", bool keep_bare = false) {
  inifilex ini;
  ini.parse_text(text, separator, keep_bare);
  return ini;
}

// The bar after each item tells an empty list, "", from a list with one empty string, "|".
std::string joined(const std::vector<stringx>& list) {
  std::string out;
  for (const stringx& s : list) out += u8(s) + "|";
  return out;
}

TEST(IniFileTest, LineRules) {
  // Section names that differ only in case are merged under the first spelling, and for a repeated
  // key the first value stays: A=1, A=2, a=3 leaves {A}={1}. A name ends at the first "]" and the
  // rest of that line is ignored. A line of blanks is an entry, so it fails before the first
  // header, and ";" starts a comment only in the first column. CR and LF each end a line, and
  // empty lines are skipped.
  const struct {
    const wchar_t* text;
    bool ok;
    const char* model;
  } cases[] = {
      {L"[S]\r\nKey = Value", true, "[S]{Key }={ Value}"},
      {L"[Startup]\nKey=a\n[STARTUP]\nOther=b", true, "[Startup]{Key}={a}{Other}={b}"},
      {L"[S]\nA=1\nA=2\na=3", true, "[S]{A}={1}"},
      {L"   \n[S]\nk=v", false, ""},
      {L"[S]\n   \nx=1", true, "[S]{   }={}{x}={1}"},
      {L"[S]\n ;x\n;comment\nk=v", true, "[S]{ ;x}={}{k}={v}"},
      {L"[Name]tail\nk=v", true, "[Name]{k}={v}"},
      {L"[a]b]\n[[c]\n", true, "[a][[c]"},
      {L"[]\nk=v", true, "[]{k}={v}"},
      {L"[ A B ]\nk=v", true, "[ A B ]{k}={v}"},
      {L"[S]\nk=v\n[Name\nz=1", false, "[S]{k}={v}"},
      {L"k=v\n[S]", false, ""},
      {L"[S]\n=v\nk\nx==y", true, "[S]{}={v}{k}={}{x}={=y}"},
      {L"[S]\ra=1\nb=2\r\nc=3\n\rd=4\r\r\ne=5", true, "[S]{a}={1}{b}={2}{c}={3}{d}={4}{e}={5}"},
      {L"[S]\r\nlast=x\r\n", true, "[S]{last}={x}"},
      {L"", true, ""},
      {L"\r\n\n\r", true, ""},
      {L"; only a comment", true, ""},
  };
  for (const auto& c : cases) {
    inifilex ini;
    // The model is compared for failing texts too, since what was read before the bad line stays.
    EXPECT_EQ(ini.parse_text(c.text, L"=", false), c.ok) << u8(c.text);
    EXPECT_EQ(dump_ini(ini), c.model) << u8(c.text);
  }
}

TEST(IniFileTest, EmbeddedZerosAndHugeLinesAreJustText) {
  // A zero inside the name, the key or the value counts as a character, hence the explicit length.
  // The tail after "]" is dropped even though it begins with a zero.
  const wchar_t raw[] = L"[S\0x]\0tail\nk\0=v\0w\n";
  inifilex ini = parsed(stringx(raw, sizeof raw / sizeof raw[0] - 1));
  ASSERT_EQ(ini.size(), 1u);
  EXPECT_EQ(ini.at(0).first.size(), 3u);  // "S\0x"
  ASSERT_EQ(ini.at(0).second.size(), 1u);
  EXPECT_EQ(ini.at(0).second.at(0).first.size(), 2u);   // "k\0"
  EXPECT_EQ(ini.at(0).second.at(0).second.size(), 3u);  // "v\0w"

  stringx big(L"[S]\nk=");
  big.append(200000, L'x');
  big.append(L"\n[");
  big.append(100000, L'y');
  // Parsing again replaces the earlier model. The long value comes before the bad header and so
  // can still be read after the false result.
  EXPECT_FALSE(ini.parse_text(big, L"=", false));  // the last header has no "]"
  EXPECT_EQ(ini.get_string(L"S", L"k", L"").length(), 200000);
}

TEST(IniFileTest, SeparatorAtTheEdgesOfTheLine) {
  const struct {
    const wchar_t* text;
    const wchar_t* separator;
    const char* model;
  } cases[] = {
      {L"[S]\nk=", L"=", "[S]{k}={}"},
      {L"[S]\n=v", L"=", "[S]{}={v}"},
      {L"[S]\nk==v", L"=", "[S]{k}={=v}"},
      {L"[S]\nab\nabc", L"abc", "[S]{ab}={}{}={}"},
      {L"[S]\nk=v", L"", "[S]{k=v}={}"},
      {L"[S]\nkey::Value::x", L"::", "[S]{key}={Value::x}"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(dump_ini(parsed(c.text, c.separator)), c.model) << u8(c.text) << " with " << u8(c.separator);
}

TEST(IniFileTest, SeparatorIsFoundWithoutRegardToCase) {
  // The blanks belong to the separator, so neither Key nor Value keeps one. Text is written with
  // the separator as it was passed in, which turns " is " into " IS ".
  inifilex ini = parsed(L"[S]\nKey is Value\nplain", L" IS ");
  EXPECT_EQ(dump_ini(ini), "[S]{Key}={Value}{plain}={}");
  EXPECT_EQ(u8(ini.separator()), " IS ");
  EXPECT_EQ(u8(ini.to_text()), "[S]\r\nKey IS Value\r\nplain IS \r\n");
}

TEST(IniFileTest, LookupsIgnoreCaseAndNothingIsTrimmed) {
  // Since nothing is trimmed, the first entry has the key "Key " and the value " Value". Asking
  // for "Key" misses it and gives the default, whereas a key that is present with an empty value
  // gives the empty string.
  inifilex ini = parsed(L"[Startup]\nKey = Value\n[STARTUP]\nProduct=App\nEmpty=");
  EXPECT_EQ(u8(ini.get_string(L"startup", L"PRODUCT", L"d")), "App");
  EXPECT_EQ(u8(ini.get_string(L"startup", L"Key", L"d")), "d");
  EXPECT_EQ(u8(ini.get_string(L"startup", L"key ", L"d")), " Value");
  EXPECT_EQ(u8(ini.get_string(L"startup", L"Empty", L"d")), "");
  EXPECT_EQ(u8(ini.get_string(L"Missing", L"Empty", L"d")), "d");
  EXPECT_TRUE(ini.has_key(L"STARTUP", L"empty"));
  EXPECT_FALSE(ini.has_key(L"Nope", L"empty"));
  EXPECT_TRUE(ini.has_section(L"sTaRtUp"));
}

TEST(IniFileTest, GetIntTable) {
  // The 0x prefix counts only at the very start: " 0x10" is read as decimal and stops at the x,
  // giving 0. Values out of range are held at the nearest limit, so 0xFFFFFFFF becomes 2147483647
  // and not -1. Text without a number gives 0; only an empty value gives the default, 77.
  const struct { const wchar_t* value; int expected; } cases[] = {
      {L"0x1A", 26}, {L"0X1a", 26}, {L"12abc", 12}, {L"abc", 0}, {L" 0x10", 0},
      {L"0xFFFFFFFF", 2147483647}, {L"-5", -5}, {L"  +42", 42}, {L"2147483648", 2147483647},
      {L"-2147483649", -2147483647 - 1}, {L"-2147483648", -2147483647 - 1}, {L"0x", 0},
      {L"0x-1", -1}, {L"99999999999999999999999", 2147483647}, {L"", 77},
  };
  for (const auto& c : cases) {
    inifilex ini;
    ini.set_string(L"S", L"k", c.value);
    EXPECT_EQ(ini.get_int(L"S", L"k", 77), c.expected) << u8(c.value);
  }
  inifilex ini;
  EXPECT_EQ(ini.get_int(L"S", L"missing", -3), -3);
  // The smallest int is written as a subtraction because 2147483648 does not fit an int before the
  // minus sign is applied.
  ini.set_int(L"S", L"n", -2147483647 - 1);
  EXPECT_EQ(u8(ini.get_string(L"S", L"n", L"")), "-2147483648");
  EXPECT_EQ(ini.get_int(L"S", L"n", 0), -2147483647 - 1);
}

TEST(IniFileTest, GetBoolTable) {
  // The whole value has to match yes, y, 1 or true in any case, so "yes " and "Yess" are false.
  // Other text overrides a default of true, and only an empty value leaves the default in force.
  const struct { const wchar_t* value; bool default_value; bool expected; } cases[] = {
      {L"yes", false, true}, {L"Y", false, true}, {L"1", false, true}, {L"TRUE", false, true},
      {L"no", true, false},  {L"0", true, false}, {L"2", true, false}, {L"yes ", true, false},
      {L"Yess", true, false}, {L"", true, true},  {L"", false, false},
  };
  for (const auto& c : cases) {
    inifilex ini;
    ini.set_string(L"S", L"k", c.value);
    EXPECT_EQ(ini.get_bool(L"S", L"k", c.default_value), c.expected) << u8(c.value);
  }
  inifilex ini;
  EXPECT_TRUE(ini.get_bool(L"S", L"missing", true));
  ini.set_bool(L"S", L"on", true);
  ini.set_bool(L"S", L"off", false);
  EXPECT_EQ(dump_ini(ini), "[S]{on}={Yes}{off}={No}");
}

TEST(IniFileTest, WritesBlankLineBetweenSectionsAndCrLfAfterEach) {
  // The extra line break goes between sections and not after the last one. An empty section such
  // as [B] still gets its own.
  inifilex ini = parsed(L"[A]\nk=1\n[B]\n[C]\nbare\nx=");
  EXPECT_EQ(u8(ini.to_text()), "[A]\r\nk=1\r\n\r\n[B]\r\n\r\n[C]\r\nbare=\r\nx=\r\n");
  // The model holds a bare line and a line with an empty value in the same way. With keep_bare
  // set, both are written without the separator, so "x=" comes back as "x".
  inifilex bare = parsed(L"[C]\nbare\nx=\ny=1", L"=", true);
  EXPECT_EQ(u8(bare.to_text()), "[C]\r\nbare\r\nx\r\ny=1\r\n");
  EXPECT_EQ(u8(inifilex().to_text()), "");
}

TEST(IniFileTest, ConstructedEmpty) {
  inifilex ini;
  EXPECT_TRUE(ini.empty());
  EXPECT_EQ(u8(ini.separator()), "=");
  EXPECT_EQ(ini.code_page(), -1);
  EXPECT_FALSE(ini.bom());
  EXPECT_FALSE(ini.is_dirty());
  EXPECT_EQ(ini.last_error(), 0);
  EXPECT_EQ(u8(ini.failed_file()), "");
}

TEST(IniFileTest, ParsingClearsDirtyAndSetStringSetsIt) {
  inifilex ini;
  // The parse must discard this section as well as the flag it raised.
  ini.set_string(L"S", L"a", L"1");
  EXPECT_TRUE(ini.is_dirty());
  EXPECT_TRUE(ini.parse_text(L"[T]\nb=2", L"=", false));
  EXPECT_FALSE(ini.is_dirty());
  EXPECT_EQ(dump_ini(ini), "[T]{b}={2}");
  // Both calls find [T] through "t". The unknown key is added at the end, while B changes b in
  // place and keeps its old spelling.
  ini.set_string(L"t", L"NEW", L"3");
  ini.set_string(L"t", L"B", L"4");
  EXPECT_EQ(dump_ini(ini), "[T]{b}={4}{NEW}={3}");
  ini.add_section(L"U");
  // Cleared between the two additions, so that the check sees the effect of add_section alone.
  ini.set_dirty(false);
  ini.add_section(L"V");
  EXPECT_FALSE(ini.is_dirty());
  EXPECT_EQ(dump_ini(ini), "[T]{b}={4}{NEW}={3}[U][V]");
}

TEST(IniFileTest, ListsOfKeysSectionsAndNumberedValues) {
  inifilex ini = parsed(
      L"[Lang0]\n[Other]\n[lang1]\n[From0]\nv0=a\nv1=b\nv3=c\n[From1]\nV1=x\nv2=y\n[Loop]\nfixed=z");
  // The list is not empty at the start, which shows that find_sections appends. Its result of 3 is
  // the length of the list afterwards, not the two sections it found.
  std::vector<stringx> list{L"before"};
  EXPECT_EQ(ini.find_sections(list, L"LANG"), 3);
  EXPECT_EQ(joined(list), "before|Lang0|lang1|");
  list.clear();
  ini.get_section_names(list);
  EXPECT_EQ(joined(list), "Lang0|Other|lang1|From0|From1|Loop|");
  list.clear();
  ini.get_keys(L"from0", list);
  ini.get_keys(L"missing", list);
  EXPECT_EQ(joined(list), "v0|v1|v3|");

  // The walk may start at 0 or 1 and ends at the first gap after that: [From0] has v0 and v1 but
  // no v2, so v3 is not reached, and [From1] starts with V1. A format without a number names the
  // same key every time, so the missing key that ends the other walks never turns up.
  const struct { const wchar_t* section; const wchar_t* format; const char* values; } cases[] = {
      {L"From0", L"v%d", "a|b|"},
      {L"From1", L"v%d", "x|y|"},
      {L"From1", L"w%d", ""},
      {L"Missing", L"v%d", ""},
      {L"Loop", L"fixed", "z|z|"},  // no number in the format: the walk still ends
  };
  for (const auto& c : cases) {
    std::vector<stringx> values;
    ini.get_numbered_values(c.section, values, c.format);
    EXPECT_EQ(joined(values), c.values) << u8(c.section) << " " << u8(c.format);
  }
}

TEST(IniFileTest, RenamesKeepPositionAndRefuseCollisions) {
  inifilex ini = parsed(L"[A]\nk=1\nm=2\n[B]\n[C]");
  EXPECT_TRUE(ini.rename_section(L"a", L"A"));  // equal names: no change
  EXPECT_FALSE(ini.is_dirty());
  // "c" collides with [C], since names are compared without regard to case. Neither this nor the
  // missing [Z] below may set the flag.
  EXPECT_FALSE(ini.rename_section(L"A", L"c"));
  EXPECT_FALSE(ini.rename_section(L"Z", L"Y"));
  EXPECT_FALSE(ini.is_dirty());
  EXPECT_TRUE(ini.rename_section(L"b", L"Beta"));
  EXPECT_TRUE(ini.is_dirty());
  EXPECT_EQ(dump_ini(ini), "[A]{k}={1}{m}={2}[Beta][C]");

  ini.set_dirty(false);
  // "M" is taken by m, so the key stays as it is.
  EXPECT_FALSE(ini.rename_key(L"A", L"k", L"M"));
  EXPECT_FALSE(ini.rename_key(L"Z", L"k", L"x"));
  EXPECT_FALSE(ini.is_dirty());
  EXPECT_TRUE(ini.rename_key(L"a", L"K", L"key"));
  EXPECT_TRUE(ini.is_dirty());
  // The lookup by the new name shows that the rename reached the search as well as the stored
  // spelling.
  EXPECT_EQ(u8(ini.get_string(L"A", L"KEY", L"")), "1");
  EXPECT_EQ(dump_ini(ini), "[A]{key}={1}{m}={2}[Beta][C]");
}

TEST(IniFileTest, ReplaceSectionPrefix) {
  inifilex ini = parsed(L"[Old.1]\nk=v\n[Keep]\n[old.2]\n[New.2]");
  // The prefix is matched without regard to case, and the new one is put in as given, so Old.1
  // becomes New.1.
  ini.replace_section_prefix(L"OLD.", L"New.");
  // old.2 cannot become New.2, which exists already.
  EXPECT_EQ(dump_ini(ini), "[New.1]{k}={v}[Keep][old.2][New.2]");
}

TEST(IniFileTest, DeletionsAndTheirDirtyFlag) {
  inifilex ini = parsed(L"[A]\nk=1\nm=2\n[B]\nx=1\n[tmp1]\n[TMP2]\n[C]");
  // Deleting or clearing what is not there returns false and changes neither model nor flag.
  EXPECT_FALSE(ini.delete_key(L"A", L"zz"));
  EXPECT_FALSE(ini.delete_section(L"zz"));
  EXPECT_FALSE(ini.clear_section(L"zz"));
  EXPECT_FALSE(ini.is_dirty());
  EXPECT_TRUE(ini.delete_key(L"a", L"K"));
  EXPECT_TRUE(ini.is_dirty());
  ini.set_dirty(false);
  // Clearing takes the entries but leaves [B] itself, as the dump below shows.
  EXPECT_TRUE(ini.clear_section(L"b"));
  EXPECT_TRUE(ini.is_dirty());
  // The name is a prefix here, matched in any case, so both tmp1 and TMP2 go.
  ini.delete_sections(L"tmp");
  EXPECT_EQ(dump_ini(ini), "[A]{m}={2}[B][C]");
  EXPECT_TRUE(ini.delete_section(L"A"));
  EXPECT_EQ(u8(ini.get_string(L"C", L"x", L"none")), "none");
  ini.set_string(L"C", L"x", L"1");  // positions after the erase still line up
  EXPECT_EQ(u8(ini.get_string(L"c", L"X", L"")), "1");
  ini.set_dirty(false);
  // Emptying the model does not set the flag, unlike the single deletions above.
  ini.clear();
  EXPECT_TRUE(ini.empty());
  EXPECT_FALSE(ini.is_dirty());
}

TEST(IniFileTest, MoveKey) {
  inifilex ini = parsed(L"[S]\na=1\nb=2\nc=3");
  // The moved key takes the place of the target: a goes from position 0 to position 2, and b and c
  // each move up by one.
  EXPECT_TRUE(ini.move_key(L"s", L"A", L"C"));
  EXPECT_EQ(dump_ini(ini), "[S]{b}={2}{c}={3}{a}={1}");
  ini.set_dirty(false);
  EXPECT_FALSE(ini.move_key(L"S", L"a", L"zz"));
  EXPECT_TRUE(ini.is_dirty());  // the section exists
  ini.set_dirty(false);
  EXPECT_FALSE(ini.move_key(L"zz", L"a", L"b"));
  EXPECT_FALSE(ini.is_dirty());
  // A key moved onto itself is a success that leaves the order as it was.
  EXPECT_TRUE(ini.move_key(L"S", L"b", L"b"));
  EXPECT_EQ(dump_ini(ini), "[S]{b}={2}{c}={3}{a}={1}");
  EXPECT_EQ(u8(ini.get_string(L"S", L"a", L"")), "1");
}

TEST(IniFileTest, SortingLeavesDirtyFlagAlone) {
  inifilex ini = parsed(L"[b]\nz=1\nY=2\n[A]\nk=1\n[c]");
  // Only the sections are reordered; z stays ahead of Y until sort_keys is called for that
  // section.
  ini.sort_sections();
  EXPECT_EQ(dump_ini(ini), "[A]{k}={1}[b]{z}={1}{Y}={2}[c]");
  ini.sort_keys(L"B");
  EXPECT_EQ(dump_ini(ini), "[A]{k}={1}[b]{Y}={2}{z}={1}[c]");
  ini.sort_keys(L"new");  // a missing section is created
  EXPECT_TRUE(ini.has_section(L"NEW"));

  inifilex all = parsed(L"[b]\nz=1\nY=2\n[A]\nm=1\nk=2");
  all.sort();
  EXPECT_EQ(dump_ini(all), "[A]{k}={2}{m}={1}[b]{Y}={2}{z}={1}");
  EXPECT_FALSE(all.is_dirty());
  // Sorting moved both the section and the key, so this read shows that lookups follow the new
  // positions.
  EXPECT_EQ(all.get_int(L"b", L"z", 0), 1);
}

TEST(IniFileTest, MergeSectionAndFile) {
  inifilex ini = parsed(L"[S]\na=1\n[T]\nx=old");
  inifilex other = parsed(L"[T]\nx=new\ny=2\n[U]\nq=3");
  // The format receives the prefix and the section name, giving Pre.T and Pre.U. The old [T] is
  // therefore not touched and keeps x=old.
  ini.merge_file(other, L"Pre", L"%s.%s");
  EXPECT_EQ(dump_ini(ini), "[S]{a}={1}[T]{x}={old}[Pre.T]{x}={new}{y}={2}[Pre.U]{q}={3}");
  // Merging a section of the file into a new section of the same file.
  ini.merge_section(L"Copy", ini.at(0).second);
  // The entries came from this model's own first section, so they have to survive the addition of
  // [Copy] to the same model.
  EXPECT_EQ(u8(ini.get_string(L"copy", L"a", L"")), "1");
  // Source and target are one object here, so the merge adds sections to the list it reads from
  // and still has to end.
  ini.merge_file(ini, L"Self", L"%s-%s");
  EXPECT_TRUE(ini.has_section(L"Self-Copy"));
  EXPECT_TRUE(ini.is_dirty());
}

TEST(IniFileTest, MergingAFileIntoItselfReadsTheSectionsAsTheyWere) {
  // "A" goes into "xA" before "xA" itself is merged: "xxA" gets what "xA"
  // held at the start, and an empty section is not copied.
  inifilex ini = parsed(L"[A]\na=1\n[xA]\nb=2\n[E]");
  ini.merge_file(ini, L"x", L"%s%s");
  EXPECT_EQ(dump_ini(ini), "[A]{a}={1}[xA]{b}={2}{a}={1}[E][xxA]{b}={2}");
}

TEST(IniFileTest, MergingOwnSectionSurvivesTheSectionsMoving) {
  // Four sections fill the list's room, so the new one moves them all.
  inifilex ini = parsed(L"[S]\na=1\nb=2\n[T]\n[U]\n[V]");
  ini.merge_section(L"New", ini.at(0).second);
  ini.merge_section(L"S", ini.at(0).second);
  EXPECT_EQ(dump_ini(ini), "[S]{a}={1}{b}={2}[T][U][V][New]{a}={1}{b}={2}");
}

TEST(IniFileTest, SaveFlagsThatNeedNoFile) {
  inifilex empty;
  // An empty model with this flag succeeds before the missing file name matters.
  EXPECT_TRUE(empty.save_as(L"", inifilex::save_skip_empty, 0, false));
  EXPECT_FALSE(empty.save_as(L"", 0, 0, false));

  inifilex ini = parsed(L"[b]\nz=1\nY=2\n[A]");
  ini.set_dirty(true);
  // Sorting and the new encoding take effect before the save fails for want of a name, so both
  // remain in the model. The dirty flag stays because nothing was written.
  EXPECT_FALSE(ini.save_as(L"", inifilex::save_sorted | inifilex::save_use_encoding, 1201, true));
  EXPECT_EQ(dump_ini(ini), "[A][b]{z}={1}{Y}={2}");  // sections sorted, keys not
  EXPECT_EQ(ini.code_page(), 1201);
  EXPECT_TRUE(ini.bom());
  EXPECT_TRUE(ini.is_dirty());
  EXPECT_FALSE(ini.save(0, 0, false));  // no file name yet
  EXPECT_EQ(ini.code_page(), 1201);      // arguments ignored without the flag

  // Only the name and the separator are stored.
  ini.set_file(L"C:\\x.ini", L":");
  EXPECT_EQ(u8(ini.file_name()), "C:\\x.ini");
  EXPECT_EQ(u8(ini.separator()), ":");
  ini.set_separator(L"=");
  // The call returns the value just set. The flag is true before the second call, so its false
  // result cannot be the old value.
  EXPECT_TRUE(ini.set_bom(true));
  EXPECT_FALSE(ini.set_bom(false));
}

}  // namespace

/*
 * Checks how a command line is cut into words, how options are looked up among them and how the
 * unconsumed rest is put together again. A parser keeps its words and a mark on consumed ones, so
 * the order of lookups affects the remaining line.
 */
#include "launcher/option_parser.h"

#include <gtest/gtest.h>

#include "tests/unit/foundation/test_text.h"

namespace {

std::string joined(const std::vector<stringx>& words) {
  std::string out;
  for (const auto& w : words) out += "[" + u8(w) + "]";
  return out;
}

// A tab is ordinary text here, so "a\tb" stays one word. A quote may open in the middle of a word,
// stays in the result, and without a partner runs to the end of the line.
TEST(OptionParserTest, OnlyBlanksOutsideQuotesSeparate) {
  const struct { const wchar_t* line; const char* words; } cases[] = {
      {L"  /s   -l0x0407 ", "[/s][-l0x0407]"},
      {L"a\tb c", "[a\tb][c]"},
      {L"-media_path:\"C:\\My Folder\" x", "[-media_path:\"C:\\My Folder\"][x]"},
      {L"\"unbalanced quote rest", "[\"unbalanced quote rest]"},
      {L"a\"b c\"d e", "[a\"b c\"d][e]"},
      {L"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(joined(option_parser::tokenize(c.line)), c.words) << u8(c.line);
}

TEST(OptionParserTest, ProgramNameIsSkippedWithTheBlanksAfterIt) {
  const struct { const wchar_t* line; const wchar_t* options; } cases[] = {
      {L"setup.exe /s /v\"x y\"", L"/s /v\"x y\""},
      {L"\"C:\\Program Files\\setup.exe\" \t -l0x0407", L"-l0x0407"},
      {L"C:\\a\"b c\"d.exe /s", L"/s"},
      {L"\"C:\\unclosed quote /s", L""},
      {L"setup.exe", L""},
      {L"setup.exe   ", L""},
      {L"", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(stringx(skip_program_name(c.line)), stringx(c.options)) << u8(c.line);
  EXPECT_EQ(stringx(skip_program_name(nullptr)), stringx(L""));
}

TEST(OptionParserTest, FirstMatchWinsAndConsumes) {
  option_parser p(L"/media_path:A -MEDIA_PATH:B /sx -s tail");
  stringx v;
  ASSERT_TRUE(p.find_option(L"media_path:", &v, false, true));
  EXPECT_EQ(v, L"A");
  // The third argument asks for a whole-word match and the fourth for consumption. This lookup
  // does not consume, so -s is still in the remaining line below.
  EXPECT_TRUE(p.find_option(L"s", nullptr, true, false)) << "-s matches, /sx does not";
  EXPECT_FALSE(p.find_option(L"tail", nullptr, true, true)) << "words need a - or / prefix";
  EXPECT_EQ(p.remaining_command_line(), L"-MEDIA_PATH:B /sx -s tail");
  // A later lookup that does not consume clears an earlier mark.
  p.find_option(L"media_path:", nullptr, false, false);
  EXPECT_EQ(p.remaining_command_line(), L"/media_path:A -MEDIA_PATH:B /sx -s tail");
}

TEST(OptionParserTest, NumberValues) {
  const struct { const wchar_t* in; unsigned out; } cases[] = {
      {L"1031", 0x0407}, {L"0x0407", 0x0407}, {L"0X0407", 0x0407}, {L"abc", 0}, {L"12z", 12},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_number_value(c.in), c.out) << u8(c.in);
}

TEST(OptionParserTest, LongAndRepeatedCommandLines) {
  stringx line;
  for (int i = 0; i < 4000; ++i) line += L"-opt ";
  line += L"\"";
  option_parser p(line);
  // The 4000 options and the lone quote at the end make 4001 words. The line has 4000 * 5 + 1 =
  // 20001 characters, and consuming one "-opt " leaves 19996.
  EXPECT_EQ(p.tokens().size(), 4001u);
  EXPECT_TRUE(p.find_option(L"opt", nullptr, true, true));
  EXPECT_EQ(p.remaining_command_line().length(), line.length() - 5) << "the first word and its blank are gone";
}

}  // namespace

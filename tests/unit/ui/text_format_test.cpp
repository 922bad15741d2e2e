// Template filling: positional markers and the printf subset fed with texts,
// including templates a hostile string file could hold.
#include "ui/text_format.h"

#include <gtest/gtest.h>

#include "tests/unit/foundation/test_text.h"

namespace {

struct positional_case {
  const wchar_t* templ;
  int count;
  const wchar_t* expected;
};

TEST(FormatPositional, MarkersSelectTheirArguments) {
  const wchar_t* args[] = {L"one", L"two", L"three", nullptr, L"5", L"6", L"7", L"8", L"9", L"ten", L"eleven"};
  const positional_case cases[] = {
      {L"%2 of %3: %1", 3, L"two of three: one"},
      {L"%2 of %3: %1", 2, L"two of ?: one"},
      {L"%1 optionally uses %2.", 2, L"one optionally uses two."},
      {L"[%4]", 11, L"[]"},                       // a null argument writes nothing
      {L"%A and %B", 11, L"ten and eleven"},      // letters select 10 and up
      {L"%C", 11, L"?"},                          // beyond the count
      {L"%Z", 11, L"?"},
      {L"%0 %a %% %", 11, L"%0 %a %% %"},         // nothing else selects
      {L"%%1", 11, L"%one"},                      // the scan goes on after '%'
      {L"100%", 0, L"100%"},
      {L"", 3, L""},
      {L"%1%1%1", 1, L"oneoneone"},
      {L"%d %s", 3, L"%d %s"},                    // printf specifiers stay as they are
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_positional(c.templ, args, c.count), stringx(c.expected)) << u8(c.templ) << " count " << c.count;
  }
}

TEST(FormatPositional, NoArgumentsAtAll) {
  EXPECT_EQ(format_positional(L"%1 and %2", nullptr, 5), stringx(L"? and ?"));
  EXPECT_EQ(format_positional(nullptr, nullptr, 0), stringx());
}

struct texts_case {
  const wchar_t* templ;
  int count;
  const wchar_t* expected;
};

TEST(FormatWithTexts, ConversionsTakeTheTextsInOrder) {
  const wchar_t* args[] = {L"Larkspan", L"C:", L"1024"};
  const texts_case cases[] = {
      {L"%s Setup is preparing", 1, L"Larkspan Setup is preparing"},
      {L"%s - %ls", 2, L"Larkspan - C:"},
      {L"at least %ld KB on your %s drive", 2, L"at least Larkspan KB on your C: drive"},
      {L"%s|%s|%s", 3, L"Larkspan|C:|1024"},
      {L"[%10s]", 1, L"[  Larkspan]"},
      {L"[%-10s]", 1, L"[Larkspan  ]"},
      {L"[%.4s]", 1, L"[Lark]"},
      {L"[%10d]", 3, L"[  Larkspan]"},  // a numeric conversion takes the text as it is
      {L"100%%", 0, L"100%"},
      {L"%s %s %s %s", 1, L"Larkspan   "},  // beyond the count: nothing
      {L"%n and %*d and %q", 3, L"%n and %*d and %q"},
      {L"%", 1, L"%"},
      {L"%I64d|%hs|%wZ", 3, L"Larkspan|C:|1024"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_with_texts(c.templ, args, c.count), stringx(c.expected)) << u8(c.templ) << " count " << c.count;
  }
}

TEST(FormatWithTexts, NumbersPassedAsTextFillNumericConversions) {
  const wchar_t* args[] = {L"512", L"D:"};
  EXPECT_EQ(format_with_texts(L"at least %ld KB on your %s drive", args, 2), stringx(L"at least 512 KB on your D: drive"));
  EXPECT_EQ(format_with_texts(L"[%05d]", args, 1), stringx(L"[00512]"));
}

TEST(FormatWithTexts, HugeWidthsAreCapped) {
  const wchar_t* args[] = {L"x"};
  stringx out = format_with_texts(L"%999999999999s", args, 1);
  EXPECT_LE(out.length(), 4096);
  EXPECT_TRUE(out.ends_with(L"x"));
}

// One number and one name: each conversion takes the one of its kind, in
// whichever order the translation puts them.
TEST(FormatNumberAndText, EachConversionTakesTheTextOfItsKind) {
  const struct {
    const wchar_t* templ;
    const wchar_t* expected;
  } cases[] = {
      {L"at least %ld KB on your %s drive", L"at least 512 KB on your D: drive"},
      {L"Laufwerk %s: es fehlen %ld KB.", L"Laufwerk D:: es fehlen 512 KB."},
      {L"%s %S %d %x %s", L"D: D: 512 512 D:"},
      {L"[%05lu|%-4s|%.1s]", L"[00512|D:  |D]"},
      {L"%n %p%%", L"%n 512%"},
  };
  for (const auto& c : cases) EXPECT_EQ(format_number_and_text(c.templ, L"512", L"D:"), stringx(c.expected)) << u8(c.templ);
}

}  // namespace

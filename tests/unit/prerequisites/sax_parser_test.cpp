// The .prq XML reader: the events it delivers for the accepted subset, its
// entity decoding, and its behaviour on truncated or hostile text.
#include "prerequisites/sax_parser.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/unit/foundation/test_text.h"

namespace {

// Writes every event as a short token so one string shows the whole run.
class Recorder : public sax::DocumentHandler {
 public:
  std::string trace;
  void startDocument() override { trace += "{"; }
  void startElement(const sax::string& name, const sax::AttributeList& a) override {
    trace += "<" + text(name);
    for (int i = 0; i < a.getLength(); ++i)
      trace += " " + text(a.getName(i)) + "=" + text(a.getValue(a.getName(i).c_str()));
    trace += ">";
  }
  void endDocument() override { trace += "}"; }
  void endElement(const sax::string& name) override { trace += "</" + text(name) + ">"; }
  void ignorableWhitespace(const sax::string& t, int start, int length) override {
    EXPECT_EQ(0, start);
    EXPECT_EQ(t.length(), length);
    trace += "_" + std::to_string(length);
  }
  void characters(const sax::string& t, int start, int length) override {
    EXPECT_EQ(0, start);
    EXPECT_EQ(t.length(), length);
    trace += "[" + text(t) + "]";
  }
  static std::string text(const sax::string& s) { return lk::to_utf8(s.c_str(), s.size()); }
  static std::string text(const stringx& s) { return lk::to_utf8(s.c_str(), s.size()); }
};

std::string run(const sax::string& doc) {
  Recorder r;
  sax::Parser().parse(doc, r);
  return r.trace;
}

struct Case {
  const wchar_t* doc;
  const char* trace;
};

TEST(SaxParser, DeliversTheAcceptedSubset) {
  const Case cases[] = {
      {L"", "{}"},
      {L"<a/>", "{<a></a>}"},
      {L"<a></a>", "{<a></a>}"},
      {L"<?xml version=\"1.0\"?><a/>", "{<a></a>}"},
      // Text before the declaration goes with it; without "?>" nothing is skipped.
      {L"junk<?xml?><b/>", "{<b></b>}"},
      // A second "<" before the ">" starts the tag afresh.
      {L"<?xml <a/>", "{<a></a>}"},
      {L"<a x=\"1\" y = \"2\"\tz=\"3\"/>", "{<a x=1 y=2 z=3></a>}"},
      // Empty values and single quotes leave the attribute absent.
      {L"<a x=\"\" y=\"2\"/>", "{<a y=2></a>}"},
      {L"<a x='1' y=\"2\"/>", "{<a x=2></a>}"},
      // A ">" or "<" inside quotes is an ordinary character.
      {L"<a x=\"1>2<3\"/>", "{<a x=1>2<3></a>}"},
      // Attribute parsing ends at an empty name.
      {L"<a =\"1\" x=\"2\"/>", "{<a></a>}"},
      // A quote never closed makes the rest of the text quoted.
      {L"<a x=\"1\" y=\"2/><b/>", "{}"},
      {L"<r>\r\n <c>hi there</c>\n</r>", "{<r>_3<c>[hi]_1[there]</c>_1</r>}"},
      {L"lead<a>tail", "{<a>}"},
      // A double quote in text toggles the state too.
      {L"<a>say \"<b>\"</a>", "{<a>[say]_1[\"<b>\"]</a>}"},
      {L"<!-- note --><a/>", "{<!--><a></a>}"},
      {L"<a x=\"&lt;&#65;&#x42;\"/>", "{<a x=<AB></a>}"},
      {L"<a>&amp;&gt;&quot;&apos;</a>", "{<a>[&>\"']</a>}"},
      {L"<a><</a>", "{<a></a>}"},
      {L"<a>>x</a>", "{<a>[>x]</a>}"},
      {L"<a x=\"1\"", "{}"},
      {L"<a x=\"1>", "{}"},
      {L"</>", "{<></>}"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.trace, run(c.doc)) << u8(c.doc);
}

TEST(SaxParser, DecodesEntityReferences) {
  const struct {
    const wchar_t* in;
    const wchar_t* out;
  } cases[] = {
      {L"&lt;&#65;&#x42;", L"<AB"},
      {L"a&amp;b", L"a&b"},
      {L"&#x4a;&#x4A;", L"JJ"},
      {L"&#65x;", L"A"},              // digits stop at the first other character
      {L"&#65601;", L"A"},            // low 16 bits of 0x10041
      {L"&#x10041;", L"A"},
      {L"&nbsp;", L"&nbsp;"},         // unknown names stay as written
      {L"&#;&#x;", L"&#;&#x;"},
      {L"&#X41;", L"&#X41;"},
      {L"&abcdefgh;", L"&abcdefgh;"}, // ";" is the tenth character
      {L"&#000065;", L"A"},           // ";" is the ninth
      {L"&#0000065;", L"&#0000065;"}, // and here the tenth
      {L"& lt;", L"& lt;"},
      {L"&", L"&"},
      {L"x&lt", L"x&lt"},
      {L"&amp", L"&amp"},
  };
  for (const auto& c : cases) {
    sax::string got = sax::decode_entities(c.in, lk::wlen(c.in));
    EXPECT_TRUE(got == c.out) << u8(c.in) << " gave " << Recorder::text(got);
  }
}

TEST(SaxParser, GetValueIsExactAndFirstWins) {
  sax::AttributeList list;
  list.add(L"File", L"one");
  list.add(L"file", L"two");
  list.add(L"File", L"three");
  EXPECT_TRUE(list.getValue(L"File") == L"one");
  EXPECT_TRUE(list.getValue(L"file") == L"two");
  EXPECT_TRUE(list.getValue(L"FILE").empty());
  EXPECT_TRUE(list.getValue(nullptr).empty());
}

TEST(SaxParser, StaysInsideHostileText) {
  // A NUL is an ordinary character; reading ends at the text's length.
  sax::string nul(L"<a x=\"1\0002\"/>\0<b/>", 17);
  std::string expected("{<a x=1\0" "2></a>[\0]<b></b>}", 25);
  EXPECT_EQ(expected, run(nul));
  // Ten megabytes inside one attribute value, and an unclosed quote.
  sax::string big(L"<a x=\"");
  big.append(10u << 20, L'v');
  big.append(L"\"/>");
  Recorder r;
  sax::Parser().parse(big, r);
  EXPECT_EQ(size_t(10u << 20) + 12, r.trace.size());
  EXPECT_EQ("{}", run(sax::string(L"<a x=\"").append(1000, L'&')));
  // Deep nesting costs no stack.
  sax::string deep;
  for (int i = 0; i < 200000; ++i) deep.append(L"<n>");
  EXPECT_EQ(size_t(2 + 3 * 200000), run(deep).size());
  // A trailing "&" at the very end of a value.
  EXPECT_EQ("{<a x=&></a>}", run(L"<a x=\"&\"/>"));
}

}  // namespace

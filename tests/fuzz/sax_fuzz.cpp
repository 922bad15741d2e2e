// Fuzz target of the .prq XML reader: any sequence of UTF-16 code units is
// parsed, and every delivered value is read back and entity-decoded again,
// so reads beyond the text show under AddressSanitizer.
#include <cstddef>
#include <cstdint>

#include "prerequisites/os_condition.h"
#include "prerequisites/sax_parser.h"

namespace {

class Toucher : public sax::DocumentHandler {
 public:
  std::size_t sum = 0;
  void startDocument() override {}
  void startElement(const sax::string& name, const sax::AttributeList& a) override {
    touch(name);
    for (int i = 0; i < a.getLength(); ++i) touch(a.getValue(a.getName(i).c_str()));
    touch(a.getValue(L"cmdline"));
    stringx log;
    prq::test_os_condition(a, facts, log);
    touch(sax::string(log.c_str(), log.size()));
  }
  void endDocument() override {}
  void endElement(const sax::string& name) override { touch(name); }
  void ignorableWhitespace(const sax::string& t, int start, int length) override { touch(t); }
  void characters(const sax::string& t, int start, int length) override {
    touch(t);
    touch(sax::decode_entities(t.data(), t.size()));
  }
  prq::system_facts facts;

 private:
  void touch(const sax::string& s) {
    for (wchar_t c : s) sum += std::uint16_t(c);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first byte picks the reading: UTF-16 pairs or one unit per byte, so
  // short ASCII-like inputs reach the tag grammar quickly.
  if (size == 0) return 0;
  sax::string text;
  if (data[0] & 1) {
    for (std::size_t i = 1; i + 1 < size; i += 2) text.push_back(wchar_t(data[i] | (data[i + 1] << 8)));
  } else {
    for (std::size_t i = 1; i < size; ++i) text.push_back(wchar_t(data[i]));
  }
  Toucher t;
  t.facts.platform_id = data[0] >> 7;
  t.facts.build_number = 0x045A0000u;
  sax::Parser().parse(text, t);
  return 0;
}

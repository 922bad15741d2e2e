// Fuzz target of a .prq file's elements and conditions end to end, as far
// as they are pure: the XML reader delivers the elements, and each
// `operatingsystemcondition` and `condition` goes through the rules the
// launcher decides by, against the facts of a machine chosen by the input.
#include <cstddef>
#include <cstdint>

#include "prerequisites/condition_rules.h"
#include "prerequisites/os_condition.h"
#include "prerequisites/sax_parser.h"
#include "tests/fuzz/fuzz_input.h"
#include "transfer/source_names.h"
#include "transfer/zpath.h"

namespace {

// Builds a machine from the leading bytes, parses the rest as XML and runs the attributes of
// matching elements through the rules as the parser calls startElement. Most results are dropped,
// since the calls themselves are the test; the one explicit check is on the order of versions.
// Attribute values are passed on with their length, so they do not depend on a terminator.
stringx value(const sax::AttributeList& a, const wchar_t* name) {
  sax::string v = a.getValue(name);
  return stringx(v.c_str(), v.size());
}

class Elements : public sax::DocumentHandler {
 public:
  explicit Elements(const prq::system_facts& facts) : facts_(facts) {}
  void startDocument() override {}
  void endDocument() override {}
  void endElement(const sax::string&) override {}
  void ignorableWhitespace(const sax::string&, int, int) override {}
  void characters(const sax::string&, int, int) override {}
  // The element's parents are not looked at, so a condition is tested at whatever depth it is
  // delivered.
  void startElement(const sax::string& name, const sax::AttributeList& a) override {
    if (name == L"operatingsystemcondition") {
      stringx log;
      (void)prq::test_os_condition(a, facts_, log);
    } else if (name == L"condition") {
      condition(a);
    } else if (name == L"file") {
      const stringx url = value(a, L"URL");
      (void)lk::is_internet_url(url);
      (void)zpath(lk::file_url_to_path(url)).file_name().str();
      (void)zpath(value(a, L"LocalFile")).directory().str();
    }
  }

 private:
  // Type and Comparison do not select a branch here: one element runs through the registry and the
  // file rules alike.
  void condition(const sax::AttributeList& a) {
    using namespace prq;
    const std::uint32_t type = number(value(a, L"Type")), comparison = number(value(a, L"Comparison")),
                        bits = number(value(a, L"Bits"));
    const stringx path = value(a, L"Path"), file_name = value(a, L"FileName"), expected = value(a, L"ReturnValue");
    lk::stringx_exact root;
    stringx subkey;
    // The root is looked up only after a successful split, which is what fills root and subkey.
    if (split_registry_path(path, root, subkey)) (void)registry_root(root.c_str());
    (void)registry_view(bits, facts_.is_64bit());
    (void)registry_missing_result(type, comparison);
    (void)registry_key_result(comparison);
    (void)registry_dword_result(comparison, number(file_name), number(expected));
    (void)registry_text_result(type, comparison, file_name, expected);
    // ReturnValue is the wanted value and FileName takes the place of the one found, each read as
    // number, text, version and date.
    const halves version = parse_version(expected), date = parse_file_date(expected), mine = parse_version(file_name);
    // Swapping the sides must negate the result exactly: 1 one way needs -1 the other, and equal
    // versions need 0.
    fuzz::require(compare_halves(version, mine) == -compare_halves(mine, version), "version order");
    (void)file_missing_result(comparison);
    (void)file_exists_result(comparison);
    (void)file_date_result(comparison, date, parse_file_date(file_name));
    (void)file_version_result(comparison, mine, version);
  }

  prq::system_facts facts_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  prq::system_facts facts;
  // The service pack below shares the low two bits of the minor version: 0x61 gives version 6.1
  // with service pack 1.
  facts.major_version = data[1] >> 4;
  facts.minor_version = data[1] & 15;
  facts.platform_id = data[2] & 3;
  facts.product_type = (data[2] >> 2) & 3;
  facts.processor_architecture = (data[2] & 0x10) ? 9 : 0;
  // The low word stays 7601 and the top three bits of the byte go into the high word, so 0x20
  // gives 0x00011DB1.
  facts.build_number = 7601u | (std::uint32_t(data[2] >> 5) << 16);
  facts.service_pack_major = data[1] & 3;
  facts.csd_version = L"Service Pack 1";
  Elements handler(facts);
  const stringx text = fuzz::wide_text(data + 3, size - 3, data[0] & 1);
  sax::Parser().parse(sax::string(text.c_str(), text.size()), handler);
  return 0;
}

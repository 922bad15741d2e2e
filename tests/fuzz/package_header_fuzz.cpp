// Fuzz target of the reference engine's package header values: the [Test]
// fault and size lists, the cabinet's path and the [Files] list, from text
// read as "key=value" lines.
#include <cstddef>
#include <cstdint>

#include "engine/package_header_rules.h"
#include "tests/fuzz/fuzz_input.h"

// Reads the input two ways: as key=value lines for the file list, and as one undivided text for
// the fault and size parsers. Results are held to bounds that follow from the input, such as no
// more files than entries.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lkengine::header_rules;
  text all;
  // The low byte comes first and an odd last byte is dropped: 41 00 42 gives just "A".
  for (std::size_t i = 0; i + 1 < size; i += 2) all.push_back(char16_t(data[i] | (data[i + 1] << 8)));
  entries section;
  std::size_t from = 0;
  // A text ending in a line break still gets a last, empty line, which has no '=' and adds
  // nothing.
  while (from <= all.size()) {
    std::size_t end = all.find(u'\n', from);
    const text line = all.substr(from, end == text::npos ? text::npos : end - from);
    const std::size_t eq = line.find(u'=');
    // The first '=' splits, so "a=b=c" gives key "a" and value "b=c".
    if (eq != text::npos) section.emplace_back(line.substr(0, eq), line.substr(eq + 1));
    if (end == text::npos) break;
    from = end + 1;
  }
  const std::vector<text> files = file_names(section);
  fuzz::require(files.size() <= section.size(), "more files than entries");
  for (const text& f : files) fuzz::require(!f.empty(), "empty file name");
  for (const fault& f : parse_faults(all)) {
    fuzz::require(!f.call.empty() && f.call[0] != u' ', "fault without a call");
    fuzz::require(f.call.find(u';') == text::npos && f.call.find(u'#') == text::npos, "fault call");
  }
  fuzz::require(parse_sizes(all).size() <= all.size(), "more sizes than characters");
  (void)parse_size(all);
  const text cabinet = cabinet_path(u"C:\\package\\data1.hdr", section.empty() ? text() : section[0].second);
  fuzz::require(!cabinet.empty(), "no cabinet");
  return 0;
}

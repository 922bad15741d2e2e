// Fuzz target of lkpack trace-decode's front end: the records of any bytes
// in every output form (the records listing, the Windows-1252 conversion,
// the lines), each checked against what it promises.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/fuzz/fuzz_input.h"
#include "tools/lkpack/trace_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lkpack;
  lk::trace_format::record_reader reader(data, size);
  lk::trace_format::record r;
  std::string text;
  while (reader.next(r) == lk::trace_format::read_status::ok) {
    const std::string line = describe(r);
    fuzz::require(!line.empty() && line.back() == '\n' && line.find('\n') == line.size() - 1, "one line per record");
    int tabs = 0;
    for (unsigned char c : line.substr(0, line.size() - 1)) {
      if (c == '\t') ++tabs;
      else fuzz::require(c >= 0x20 && c != 0x7F, "control character in a record line");
    }
    fuzz::require(tabs == 2, "the payload's tabs are escaped");
    const std::string utf8 = from_cp1252(r.payload);
    fuzz::require(utf8.size() >= r.payload.size() && utf8.size() <= 3 * r.payload.size(), "conversion size");
    text += r.payload;
  }
  const std::string lines = as_lines(text);
  fuzz::require(lines.find("\r\n") == std::string::npos || text.find("\r\r\n") != std::string::npos, "CR LF left");
  return 0;
}

// Fuzz target: the payload table reader, the image measure and the path
// decomposition on whatever the bytes hold. Nothing may read out of bounds.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "transfer/payload_table.h"
#include "transfer/pe_image_end.h"
#include "transfer/zpath.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lk::pe_image_end(data, size);
  std::vector<lk::payload::table_entry> entries;
  lk::payload::parse_table(data, size, &entries);
  for (const auto& e : entries) {
    zpath p(e.header.stored_path);
    zpath dir(p.directory().str());
    dir.strip_trailing_separator();
    (void)dir.directory().length();
    (void)p.file_name().str();
    (void)p.extension(true).str();
    (void)zpath(e.header.stored_name).root(false).str();
  }
  lk::payload::entry_header h;
  lk::payload::parse_entry_header(data, size, &h);
  return 0;
}

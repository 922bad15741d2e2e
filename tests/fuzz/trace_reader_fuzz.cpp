// Fuzzes the trace decoder's record reader: any bytes are read without a
// fault, and every record it accepts encodes back to exactly the bytes read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "reporting/trace_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lk::trace_format;
  record_reader reader(data, size);
  record r;
  read_status s;
  std::size_t expected_offset = 0;
  while ((s = reader.next(r)) == read_status::ok) {
    std::vector<std::uint8_t> again = encode_record(r.payload.data(), r.payload.size());
    if (r.offset != expected_offset || again.size() > size - r.offset ||
        std::memcmp(again.data(), data + r.offset, again.size()) != 0)
      std::abort();
    expected_offset += again.size();
  }
  if ((s == read_status::end) != (reader.offset() == size) || (s != read_status::end && reader.error().empty()))
    std::abort();
  return 0;
}

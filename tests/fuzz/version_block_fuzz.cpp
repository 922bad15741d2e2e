// Fuzz target of the version resource reader: any bytes as a block, asked
// for the paths the launcher asks, plus one path from the input itself;
// whatever is found must lie inside the block and, as text, be terminated.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/version_block.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

void check(const std::vector<std::uint8_t>& block, const wchar_t* path) {
  const void* value = nullptr;
  std::size_t bytes = 0;
  if (lk::version_block::query(block.data(), block.size(), path, &value, &bytes) != lk::version_block::answer::found)
    return;
  const auto* p = static_cast<const std::uint8_t*>(value);
  fuzz::require(p >= block.data() && bytes <= block.size() && p - block.data() <= std::ptrdiff_t(block.size() - bytes),
                "value outside the block");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // The first byte: how many bytes at the end name a path of their own.
  const std::size_t path_bytes = std::size_t(data[0]) < size - 1 ? data[0] : 0;
  std::vector<std::uint8_t> block(data + 1, data + size - path_bytes);  // exactly sized: overreads show
  for (const wchar_t* path : {L"\\", L"\\VarFileInfo\\Translation", L"\\StringFileInfo\\040904B0\\ProductName",
                              L"\\StringFileInfo\\040904B0\\LKInternalVersion", L"FileDescription"})
    check(block, path);
  const stringx own = fuzz::wide_text(data + size - path_bytes, path_bytes, true);
  check(block, stringx(own.c_str()).c_str());
  return 0;
}

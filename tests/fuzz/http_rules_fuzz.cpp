// Fuzz target of the HTTP download's rules: request headers, the user-
// information slash rule of a URL, the transfer rate, the read sizes and the
// redirect rule, each checked against what its contract promises.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "tests/fuzz/fuzz_input.h"
#include "transfer/http_rules.h"

namespace {

std::uint32_t word(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }

void check_numbers(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  using namespace lk::http_rules;
  const std::uint64_t rate = transfer_rate(a, b);
  if (b != 0) {
    // Halving both counts may lose precision, never the order of magnitude,
    // and a rate beyond 32 bits stays at the limit instead of wrapping.
    const std::uint64_t exact = std::uint64_t(a) * 1000 / b;
    const std::uint64_t limit = exact > 0xFFFFFFFFu ? 0xFFFFFFFFu : exact;
    fuzz::require(rate <= 2 * limit + 1000, "rate above the measured one");
    fuzz::require(exact > 0xFFFFFFFFu ? rate >= 0x7FFFFFFFu : rate + 1000 >= exact / 2, "rate below the measured one");
  } else {
    fuzz::require(rate == a, "rate of an empty window");
  }
  const std::uint32_t piece = read_piece_size(b, c, d);
  fuzz::require(piece <= d && piece <= max_piece && (d == 0 || piece > 0), "piece size");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lk::http_rules;
  if (size < 17) return 0;
  check_numbers(word(data), word(data + 4), word(data + 8), word(data + 12));
  const stringx text = fuzz::wide_text(data + 17, size - 17, data[16] & 1);

  const stringx headers = request_headers(word(data), text.c_str());
  if (word(data) == 0) fuzz::require(headers == stringx(text.c_str()), "headers without a range");
  else fuzz::require(headers.starts_with(L"Range: bytes="), "range header");

  const stringx swapped = user_info_slashes_to_backslashes(text);
  fuzz::require(swapped.length() == text.length(), "slash rule changed the length");
  const int at = text.find(L'@');
  for (int i = 0; i < text.length(); ++i) {
    if (swapped[std::size_t(i)] == text[std::size_t(i)]) continue;
    fuzz::require(text[std::size_t(i)] == L'/' && swapped[std::size_t(i)] == L'\\' && i < at, "slash rule");
  }
  if (has_user_info(text)) fuzz::require(at >= 0, "user information without '@'");
  const int blank = text.find(L' ');
  if (blank >= 0) (void)redirect_refusal(text.substr(0, blank), text.substr(blank + 1));
  return 0;
}

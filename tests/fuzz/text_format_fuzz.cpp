// Fuzz target of the template filling: arbitrary UTF-16 text, as a string
// file could hold it, goes through both formatters with a few arguments
// (some null); nothing may be read beyond what was passed, and every
// output must stay within what its inserts can account for.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "ui/text_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const int count = data[0] % 5;
  std::vector<wchar_t> templ;
  for (std::size_t i = 1; i + 1 < size; i += 2) {
    wchar_t c = wchar_t(data[i] | (data[i + 1] << 8));
    if (c == 0) c = L'%';
    templ.push_back(c);
  }
  templ.push_back(0);
  const wchar_t* args[] = {L"alpha", nullptr, L"", L"delta"};
  stringx positional = format_positional(templ.data(), args, count);
  stringx texts = format_with_texts(templ.data(), args, count);
  // Each marker grows the text by at most five characters ("alpha").
  const std::size_t n = templ.size() - 1;
  if (positional.size() > n * 5 + 5) {
    std::fprintf(stderr, "positional output too long\n");
    std::abort();
  }
  if (texts.size() > n * 4096 + 5) {
    std::fprintf(stderr, "printf output too long\n");
    std::abort();
  }
  return 0;
}

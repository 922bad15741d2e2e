// The formatter's numbers against the C library's printf: the same text for
// every flag, width and precision, for integers of every size and for
// doubles across the whole range (halfway cases, subnormals, the extremes).
#include "foundation/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "tests/unit/foundation/test_text.h"

namespace {

stringx widened(const char* format) {
  stringx w;
  for (const char* p = format; *p; ++p) w.push_back(wchar_t(*p));
  return w;
}

template <class T>
std::string library(const char* format, T value) {
  char buf[6000];
  std::snprintf(buf, sizeof buf, format, value);
  return buf;
}

template <class T>
std::string ours(const char* format, T value) {
  return u8(stringx::formatted(widened(format).c_str(), value));
}

const char* const kFloatFormats[] = {
    "%f", "%.0f", "%#.0f", "%.1f", "%.3f", "%.17f", "%.30f", "%12.4f", "%-12.2f|", "%+f", "% f", "%010.3f", "%-+9.1f|",
    "%e", "%.0e", "%#.0e", "%.3e", "%.16e", "%E", "%+12.5e", "%012.2e",
    "%g", "%.0g", "%.1g", "%.3g", "%.17g", "%#g", "%#.3g", "%G", "%10.4g|", "%-10g|", "%+g", "%08g",
    "%a", "%A", "%.0a", "%.1a", "%.2a", "%.13a", "%.15a", "%#.0a", "%+a", "%20a|", "%-20.3a|", "%020a",
};

TEST(NumberFormatTest, DoublesReadAsTheCLibraryPrintsThem) {
  const double values[] = {0.0, -0.0, 1.0, -1.0, 0.1, 0.5, 1.5, 2.5, 2.25, 0.125, 0.375, 9.5, 99.5, 0.05, 0.045,
                           123.456, 1e-5, 1e-4, 99999.5, 999999.5, 1e15, 1e16, 1e22, 1e23, 1.7976931348623157e308,
                           2.2250738585072014e-308, 4.9406564584124654e-324, 1e-310, 255.0, 3.5, 0.9999999,
                           std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                           std::nan("")};
  for (const char* f : kFloatFormats)
    for (double v : values) {
      if (std::strcmp(f, "%#g") == 0 && v == 999999.5) continue;  // glibc drops the zeros (below)
      EXPECT_EQ(ours(f, v), library(f, v)) << f << " of " << library("%.17g", v);
    }
}

TEST(NumberFormatTest, DoublesOfEveryMagnitudeAgreeWithTheCLibrary) {
  // Bit patterns from a fixed generator: every exponent, random fractions,
  // and fractions that end in halfway digits.
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  for (int i = 0; i < 3000; ++i) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    std::uint64_t bits = state;
    if (i % 3 == 0) bits &= ~((std::uint64_t(1) << (i % 50)) - 1);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    if (std::isnan(v)) continue;
    const char* f = kFloatFormats[i % (sizeof kFloatFormats / sizeof *kFloatFormats)];
    ASSERT_EQ(ours(f, v), library(f, v)) << f << " of " << library("%a", v);
  }
}

TEST(NumberFormatTest, IntegersReadAsTheCLibraryPrintsThem) {
  const char* const formats[] = {"%d", "%5d", "%-5d|", "%05d", "%+d", "% d", "%.3d", "%.0d", "%8.3d", "%-+8.3d|",
                                 "%u", "%x", "%X", "%#x", "%#X", "%#o", "%o", "%.0x", "%08x", "%#010x",
                                 "%-#10x|", "%#5.3x", "%+u", "% x"};
  const int values[] = {0, 1, -1, 7, -42, 255, 4096, 0x7FFFFFFF, int(0x80000000)};
  for (const char* f : formats)
    for (int v : values) EXPECT_EQ(ours(f, v), library(f, v)) << f << " of " << v;
  const long long wide[] = {0, -1, 1234567890123ll, std::numeric_limits<long long>::min(),
                            std::numeric_limits<long long>::max()};
  for (const char* f : {"%lld", "%20lld", "%-+22lld|", "%llx", "%#llo", "%llu"})
    for (long long v : wide) EXPECT_EQ(ours(f, v), library(f, v)) << f << " of " << v;
}

// Where C libraries differ, the formatter keeps one answer on every build.
TEST(NumberFormatTest, NaNsAndAddressesReadTheSameOnEveryBuild) {
  const double negative_nan = -std::nan("");
  EXPECT_EQ(u8(stringx::formatted(L"%f|%e|%G", negative_nan, negative_nan, negative_nan)), "nan|nan|NAN");
  EXPECT_EQ(u8(stringx::formatted(L"%+f|%6.2f|%-6e|", std::nan(""), std::nan(""), std::nan(""))), "+nan|   nan|nan   |");
  const std::string digits(2 * sizeof(void*) - 4, '0');
  EXPECT_EQ(ours("%p", reinterpret_cast<void*>(0xBEEF)), digits + "BEEF");
  // Rounding that carries into a new exponent keeps the zeros '#' asks for.
  EXPECT_EQ(ours("%#g", 999999.5), "1.00000e+06");
  // A zero with '#' and no digits asked for is still "0" in octal.
  EXPECT_EQ(ours("%#.0o", 0), "0");
}

}  // namespace

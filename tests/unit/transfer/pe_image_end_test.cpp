#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "transfer/pe_image_end.h"

namespace {

void put(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v, int len) {
  if (b.size() < at + len) b.resize(at + len);
  for (int i = 0; i < len; ++i) b[at + i] = std::uint8_t(v >> (8 * i));
}

// A PE32 file: headers 0x200, .text and .rdata of 0x200 raw bytes each, a
// debug directory in .rdata with one entry inside the sections and one whose
// data follows them.
std::vector<std::uint8_t> sample_pe(bool debug_past_end) {
  std::vector<std::uint8_t> b(0x700, 0);
  put(b, 0, 0x5A4D, 2);
  put(b, 0x3C, 0x40, 4);
  put(b, 0x40, 0x4550, 4);
  put(b, 0x46, 2, 2);          // sections
  put(b, 0x54, 224, 2);        // optional header size
  const std::size_t opt = 0x58;
  put(b, opt, 0x10B, 2);
  put(b, opt + 60, 0x200, 4);  // SizeOfHeaders
  put(b, opt + 92, 16, 4);     // NumberOfRvaAndSizes
  put(b, opt + 96 + 6 * 8, 0x2010, 4);  // debug directory RVA
  put(b, opt + 96 + 6 * 8 + 4, 56, 4);  // two entries
  const std::size_t sec = opt + 224;
  const char* names[2] = {".text", ".rdata"};
  for (int i = 0; i < 2; ++i) {
    for (int k = 0; names[i][k]; ++k) b[sec + 40 * i + k] = std::uint8_t(names[i][k]);
    put(b, sec + 40 * i + 12, 0x1000 * (i + 1), 4);  // VirtualAddress
    put(b, sec + 40 * i + 16, 0x200, 4);             // SizeOfRawData
    put(b, sec + 40 * i + 20, 0x200 * (i + 1), 4);   // PointerToRawData
  }
  const std::size_t dbg = 0x400 + 0x10;
  put(b, dbg + 16, 0x20, 4);
  put(b, dbg + 24, 0x500, 4);
  put(b, dbg + 28 + 16, 0x40, 4);
  put(b, dbg + 28 + 24, debug_past_end ? 0x600 : 0x520, 4);
  return b;
}

TEST(PeImageEndTest, HeadersSectionsAndTrailingDebugData) {
  std::vector<std::uint8_t> pe = sample_pe(true);
  lk::pe_image_layout l = lk::pe_image_end(pe.data(), pe.size());
  ASSERT_TRUE(l.valid);
  EXPECT_EQ(l.image_end, 0x640u);
  EXPECT_EQ(l.raw_end, 0x640u);
  pe = sample_pe(false);
  EXPECT_EQ(lk::pe_image_end(pe.data(), pe.size()).image_end, 0x600u);
}

TEST(PeImageEndTest, BrokenHeadersAreInvalid) {
  std::vector<std::uint8_t> pe = sample_pe(true);
  for (std::size_t cut : {0u, 1u, 0x3Fu, 0x43u, 0x100u}) {
    EXPECT_FALSE(lk::pe_image_end(pe.data(), cut).valid) << cut;
  }
  std::vector<std::uint8_t> bad = pe;
  bad[0x40] = 'X';
  EXPECT_FALSE(lk::pe_image_end(bad.data(), bad.size()).valid);
  put(bad = pe, 0x3C, 0xFFFFFFF0u, 4);
  EXPECT_FALSE(lk::pe_image_end(bad.data(), bad.size()).valid);
}

// Damaged headers measured byte-exact: every damage gives an invalid layout
// with image end 0, and no measurement reads a byte past the buffer it is
// given (the buffers hold exactly the file, so the host build's address
// sanitizer sees any overread).
const std::size_t kOpt = 0x58;
const std::size_t kSections = kOpt + 224;

// PE32: headers 0x200, one .rdata section of 0x200 raw bytes at 0x200 with
// the debug directory at its start (one entry, data inside the section).
std::vector<std::uint8_t> small_pe() {
  std::vector<std::uint8_t> b(0x400, 0);
  put(b, 0, 0x5A4D, 2);
  put(b, 0x3C, 0x40, 4);
  put(b, 0x40, 0x4550, 4);
  put(b, 0x46, 1, 2);
  put(b, 0x54, 224, 2);
  put(b, kOpt, 0x10B, 2);
  put(b, kOpt + 60, 0x200, 4);
  put(b, kOpt + 92, 16, 4);
  put(b, kOpt + 96 + 6 * 8, 0x1000, 4);
  put(b, kOpt + 96 + 6 * 8 + 4, 28, 4);
  const char name[] = ".rdata";
  for (int k = 0; name[k]; ++k) b[kSections + k] = std::uint8_t(name[k]);
  put(b, kSections + 12, 0x1000, 4);
  put(b, kSections + 16, 0x200, 4);
  put(b, kSections + 20, 0x200, 4);
  put(b, 0x200 + 16, 0x20, 4);
  put(b, 0x200 + 24, 0x300, 4);
  return b;
}

lk::pe_image_layout measure_exactly(const std::vector<std::uint8_t>& b, std::size_t n) {
  std::vector<std::uint8_t> exact(b.begin(), b.begin() + n);
  exact.shrink_to_fit();
  return lk::pe_image_end(exact.data(), exact.size());
}

TEST(PeImageEndExactTest, TheSampleIsMeasured) {
  std::vector<std::uint8_t> b = small_pe();
  lk::pe_image_layout l = measure_exactly(b, b.size());
  ASSERT_TRUE(l.valid);
  EXPECT_EQ(l.image_end, 0x400u);
}

TEST(PeImageEndExactTest, DamagedHeadersCountAsImageEndZero) {
  struct damage {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> apply;
  } cases[] = {
      {"no MZ", [](auto& b) { b[0] = 'X'; }},
      {"PE offset past the file", [](auto& b) { put(b, 0x3C, 0x7FFFFFF0u, 4); }},
      {"PE offset at the last bytes", [](auto& b) { put(b, 0x3C, std::uint32_t(b.size() - 2), 4); }},
      {"no PE signature", [](auto& b) { b[0x41] = 'X'; }},
      {"unknown optional header magic", [](auto& b) { put(b, kOpt, 0x107, 2); }},
      {"section table runs off the file", [](auto& b) { put(b, 0x46, 0xFFFF, 2); }},
      {"optional header size puts the sections past the file", [](auto& b) { put(b, 0x54, 0xFFFF, 2); }},
  };
  for (const auto& c : cases) {
    std::vector<std::uint8_t> b = small_pe();
    c.apply(b);
    lk::pe_image_layout l = measure_exactly(b, b.size());
    EXPECT_FALSE(l.valid) << c.name;
    EXPECT_EQ(l.image_end, 0u) << c.name;
  }
}

TEST(PeImageEndExactTest, EveryTruncationStaysInsideTheFile) {
  std::vector<std::uint8_t> b = small_pe();
  for (std::size_t n = 0; n <= b.size(); ++n) {
    lk::pe_image_layout l = measure_exactly(b, n);
    if (!l.valid) {
      EXPECT_EQ(l.image_end, 0u) << n;
    }
  }
}

TEST(PeImageEndExactTest, ADebugDirectoryOutsideTheFileAddsNothing) {
  struct debug_case {
    const char* name;
    std::uint32_t rva, size;
  } cases[] = {
      {"past the file", 0x7FFFFFF0u, 28},
      {"far too many entries", 0x1000, 0xFFFFFFFCu},
      {"before its section", 0x10, 28},
      {"the last entry cut by the end", 0x1000 + 0x200 - 20, 28},
  };
  for (const auto& c : cases) {
    std::vector<std::uint8_t> b = small_pe();
    put(b, kOpt + 96 + 6 * 8, c.rva, 4);
    put(b, kOpt + 96 + 6 * 8 + 4, c.size, 4);
    lk::pe_image_layout l = measure_exactly(b, b.size());
    EXPECT_TRUE(l.valid) << c.name;
    EXPECT_EQ(l.image_end, 0x400u) << c.name;
  }
}

}  // namespace

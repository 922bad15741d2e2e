#include <gtest/gtest.h>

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

}  // namespace

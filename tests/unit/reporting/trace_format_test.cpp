// The trace record codec shared by the writer and the decoder: scrambling,
// the 16384-byte cut, and reading back whole, truncated and corrupt files.
#include "reporting/trace_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace lk::trace_format;

std::vector<std::uint8_t> record_of(const std::string& text) { return encode_record(text.data(), text.size()); }

// Each text becomes a record of its own; an empty one still adds its four length bytes.
std::vector<std::uint8_t> file_of(std::initializer_list<std::string> texts) {
  std::vector<std::uint8_t> file;
  for (const auto& t : texts) {
    auto r = record_of(t);
    file.insert(file.end(), r.begin(), r.end());
  }
  return file;
}

TEST(TraceFormatTest, ScramblingIsReversibleForEveryByteAndPosition) {
  // Positions run past two multiples of scramble_modulus, so the bytes on either side of each are
  // covered.
  for (std::size_t i = 0; i < 2 * scramble_modulus + 3; ++i)
    for (unsigned b = 0; b < 256; ++b)
      ASSERT_EQ(unscramble_byte(scramble_byte(std::uint8_t(b), i), i), b) << "byte " << b << " at " << i;
  // The payload must not be readable as it is.
  std::string text(64, 'a');
  auto rec = record_of(text);
  // The search starts at byte 4 because the length field in front is stored unscrambled.
  EXPECT_EQ(std::string(rec.begin() + 4, rec.end()).find("aaaa"), std::string::npos);
}

TEST(TraceFormatTest, KnownRecordBytesPinTheConstants) {
  // Traces already written must stay readable: these are the bytes of "Ab|"
  // worked out by hand (rotate (b + i) left by 3, XOR 0xA5).
  EXPECT_EQ(record_of("Ab|"), (std::vector<std::uint8_t>{3, 0, 0, 0, 0xAF, 0xBE, 0x56}));
}

TEST(TraceFormatTest, PayloadIsCutAt16384Bytes) {
  const struct { std::size_t in; std::size_t stored; } cases[] = {{0, 0}, {16383, 16383}, {16384, 16384}, {16385, 16384}, {40000, 16384}};
  for (const auto& c : cases) {
    std::string text(c.in, 'q');
    auto rec = record_of(text);
    ASSERT_EQ(rec.size(), 4 + c.stored) << c.in;
    // The length is little-endian: 16384 is stored as 00 40 00 00. The top byte is widened before
    // the shift so that it cannot run into the sign bit of an int.
    std::uint32_t n = rec[0] | rec[1] << 8 | rec[2] << 16 | std::uint32_t(rec[3]) << 24;
    EXPECT_EQ(n, c.stored) << c.in;
    std::string back, error;
    // The length field holds the stored size, not the original one, so a cut record decodes
    // without an error.
    EXPECT_TRUE(decode_text(rec.data(), rec.size(), back, error)) << error;
    EXPECT_EQ(back, std::string(c.stored, 'q'));
  }
}

TEST(TraceFormatTest, ReaderJoinsRecordsAndRestartsIndexPerRecord) {
  auto file = file_of({"FormatVersion=00000112\r\n\r\n", "Cat|Sub|", "Details\r\n", ""});
  record_reader reader(file.data(), file.size());
  record r;
  std::vector<std::size_t> offsets;
  std::string text;
  while (reader.next(r) == read_status::ok) {
    offsets.push_back(r.offset);
    text += r.payload;
  }
  EXPECT_EQ(text, "FormatVersion=00000112\r\n\r\nCat|Sub|Details\r\n");
  // Each offset adds four length bytes to the payload before it: 26 + 4 = 30, then 8 + 4 gives 42,
  // then 9 + 4 gives 55. The empty record at 55 still reads as ok, not as the end.
  EXPECT_EQ(offsets, (std::vector<std::size_t>{0, 30, 42, 55}));
  EXPECT_EQ(reader.next(r), read_status::end);
  EXPECT_TRUE(reader.error().empty());
}

TEST(TraceFormatTest, DamagedFilesKeepEveryCompleteRecordBeforeTheDamage) {
  auto good = file_of({"one\r\n", "two\r\n"});  // records at 0 and 9; 18 bytes
  struct damage {
    const char* name;
    std::vector<std::uint8_t> tail;
    read_status status;
    const char* error;
  };
  // The limit is checked before the payload is counted: the third tail claims 0x4001 = 16385 bytes
  // and has one, yet it is corrupt, not truncated.
  const damage cases[] = {
      {"length field cut", {7, 0}, read_status::truncated, "record at offset 18: length field cut short (2 of 4 bytes)"},
      {"payload cut", {5, 0, 0, 0, 1, 2}, read_status::truncated, "record at offset 18: payload cut short (2 of 5 bytes)"},
      {"length too large", {1, 0x40, 0, 0, 9}, read_status::corrupt,
       "record at offset 18: length 16385 exceeds the record limit of 16384 bytes"},
      {"garbage length", {0xFF, 0xFF, 0xFF, 0xFF}, read_status::corrupt,
       "record at offset 18: length 4294967295 exceeds the record limit of 16384 bytes"},
  };
  for (const auto& c : cases) {
    auto file = good;
    file.insert(file.end(), c.tail.begin(), c.tail.end());
    record_reader reader(file.data(), file.size());
    record r;
    ASSERT_EQ(reader.next(r), read_status::ok) << c.name;
    ASSERT_EQ(reader.next(r), read_status::ok) << c.name;
    EXPECT_EQ(reader.next(r), c.status) << c.name;
    EXPECT_EQ(reader.next(r), c.status) << c.name << ": the reader stays stopped";
    // The offset stays at the start of the damaged record, 9 + 9 = 18, even where its length field
    // could be read.
    EXPECT_EQ(reader.offset(), 18u) << c.name;
    EXPECT_EQ(reader.error(), c.error) << c.name;
    std::string text, error;
    // A false return does not mean an empty result: the text of the two complete records is
    // delivered along with the error.
    EXPECT_FALSE(decode_text(file.data(), file.size(), text, error)) << c.name;
    EXPECT_EQ(text, "one\r\ntwo\r\n") << c.name;
    EXPECT_EQ(error, c.error) << c.name;
  }
}

}  // namespace

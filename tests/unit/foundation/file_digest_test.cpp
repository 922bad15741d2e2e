/*
 * Checks the digest text of files against published values, with several read sizes and for a
 * missing file. It also checks how a checksum's text tells which digest it is: 32 hexadecimal
 * digits mean MD5 and 64 mean SHA-256, in either letter case.
 */
#include "foundation/file_digest.h"

#include <string>

#include <gtest/gtest.h>

#include "foundation/os_error.h"
#include "tests/unit/foundation/scratch_folder.h"
#include "tests/unit/foundation/test_text.h"

namespace {

// The digest is written in capitals because the comparison is exact, so the helper must return
// capitals too.
struct vector_case {
  const char* message;
  lk::digest_kind kind;
  const char* digest;
};

// RFC 1321's test suite, and the FIPS 180-2 examples for SHA-256.
const vector_case kVectors[] = {
    {"", lk::digest_kind::md5, "D41D8CD98F00B204E9800998ECF8427E"},
    {"a", lk::digest_kind::md5, "0CC175B9C0F1B6A831C399E269772661"},
    {"abc", lk::digest_kind::md5, "900150983CD24FB0D6963F7D28E17F72"},
    {"message digest", lk::digest_kind::md5, "F96B697D7CB7938D525A2F31AAF161D0"},
    {"abcdefghijklmnopqrstuvwxyz", lk::digest_kind::md5, "C3FCD3D76192E4007DFB496CCA67E13B"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", lk::digest_kind::md5,
     "D174AB98D277D9F5A5611C2C9F419D9F"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890", lk::digest_kind::md5,
     "57EDF4A22BE3C955AC49DA2E2107B67A"},
    {"", lk::digest_kind::sha256, "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855"},
    {"abc", lk::digest_kind::sha256, "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", lk::digest_kind::sha256,
     "248D6A61D20638B8E5C026930C3E6039A33CE45964FF2167F6ECEDD419DB06C1"},
};

TEST(FileDigestTest, PublishedVectors) {
  scratch_folder folder(L"digest");
  stringx path = folder / L"message.bin";
  // The lengths matter: the empty message hashes no bytes at all, 56 bytes leave no room for the
  // padding in one 64-byte block, and 80 bytes fill more than one.
  for (const vector_case& c : kVectors) {
    ASSERT_TRUE(scratch_folder::write_file(path, c.message));
    EXPECT_EQ(u8(lk::file_digest_text(path, c.kind)), c.digest) << "message \"" << c.message << "\"";
  }
}

TEST(FileDigestTest, BlockSizeDoesNotChangeTheDigest) {
  scratch_folder folder(L"digest");
  stringx path = folder / L"big.bin";
  std::string bytes;
  // Keeps the low byte of i * 7, so 37 gives 3 (259 - 256). All 256 byte values occur, zero
  // included.
  for (int i = 0; i < 10000; ++i) bytes += char(i * 7);
  ASSERT_TRUE(scratch_folder::write_file(path, bytes));
  for (lk::digest_kind kind : {lk::digest_kind::md5, lk::digest_kind::sha256}) {
    stringx whole = lk::file_digest_text(path, kind, 65536);
    EXPECT_EQ(u8(lk::file_digest_text(path, kind, 4096)), u8(whole));
    // 7 does not divide the 64-byte hash block, so blocks must be pieced together across reads;
    // the last read brings 4 bytes (10000 = 7 * 1428 + 4).
    EXPECT_EQ(u8(lk::file_digest_text(path, kind, 7)), u8(whole));
  }
}

TEST(FileDigestTest, MissingFileGivesEmptyTextAndTheCause) {
  scratch_folder folder(L"digest");
  EXPECT_TRUE(lk::file_digest_text(folder / L"absent.bin", lk::digest_kind::md5).empty());
  // Empty text alone does not say why, so the cause has to be left in last_os_error.
  EXPECT_EQ(lk::last_os_error, ERROR_FILE_NOT_FOUND);
}

TEST(FileDigestTest, ChecksumLengthNamesTheDigest) {
  struct {
    const wchar_t* text;
    bool known;
    lk::digest_kind kind;
  } cases[] = {
      {L"d41d8cd98f00b204e9800998ecf8427e", true, lk::digest_kind::md5},
      {L"E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855", true, lk::digest_kind::sha256},
      {L"", false, lk::digest_kind::md5},
      {L"d41d8cd98f00b204e9800998ecf8427", false, lk::digest_kind::md5},   // 31 digits
      {L"g41d8cd98f00b204e9800998ecf8427e", false, lk::digest_kind::md5},  // not hexadecimal
      {L"da39a3ee5e6b4b0d3255bfef95601890afd80709", false, lk::digest_kind::md5},  // a SHA-1 length
  };
  for (const auto& c : cases) {
    lk::digest_kind kind = lk::digest_kind::md5;
    EXPECT_EQ(lk::digest_kind_of_checksum(c.text, &kind), c.known) << u8(c.text);
    // For a refused text the kind column is a mere filler and is not compared.
    if (c.known) {
      EXPECT_EQ(kind, c.kind) << u8(c.text);
    }
  }
}

}  // namespace

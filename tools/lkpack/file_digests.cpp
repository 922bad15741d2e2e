// The package tool's digests. On Windows the launcher's own digest code
// (CryptoAPI) computes them, so the tool and setup.exe agree by
// construction; elsewhere libcrypto does.
#include "tools/lkpack/file_digests.h"

#ifdef _WIN32
#include "foundation/file_digest.h"
#include "foundation/os_error.h"
#else
#include <openssl/evp.h>

#include <fstream>
#include <vector>
#endif

namespace lkpack {

#ifdef _WIN32

// Computes both digests of one file as hexadecimal text, in one of two builds of the same
// function. The Windows build makes one call per digest and takes an empty text from either as
// failure. The other build reads the file once in 64 KB blocks and feeds each block to both digest
// contexts. In both builds the fields of out may be set even on failure, so they count only when
// the function returns true.
bool digest_file(const std::string& path, file_digests* out, std::string* error) {
  stringx name;
  name.from_bytes(path.c_str(), -1, 65001);  // UTF-8
  out->md5 = lk::to_utf8(lk::file_digest_text(name, lk::digest_kind::md5, 65536));
  out->sha256 = lk::to_utf8(lk::file_digest_text(name, lk::digest_kind::sha256, 65536));
  if (out->md5.empty() || out->sha256.empty()) {
    *error = "cannot read " + path + " (error " + std::to_string(lk::last_os_error) + ")";
    return false;
  }
  return true;
}

#else

namespace {

std::string hex(const unsigned char* bytes, unsigned count) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text;
  // High half first: the byte 0xAF gives "A" then "F", so a 16-byte digest becomes 32 digits.
  for (unsigned i = 0; i < count; ++i) {
    text += digits[bytes[i] >> 4];
    text += digits[bytes[i] & 15];
  }
  return text;
}

}  // namespace

bool digest_file(const std::string& path, file_digests* out, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot read " + path;
    return false;
  }
  EVP_MD_CTX* md5 = EVP_MD_CTX_new();
  EVP_MD_CTX* sha = EVP_MD_CTX_new();
  EVP_DigestInit_ex(md5, EVP_md5(), nullptr);
  EVP_DigestInit_ex(sha, EVP_sha256(), nullptr);
  std::vector<char> block(65536);
  while (in) {
    in.read(block.data(), std::streamsize(block.size()));
    std::streamsize got = in.gcount();
    // An empty file, or one whose length is an exact multiple of the block, ends here with nothing
    // left to add; the short last block of other files is hashed before the loop condition sees
    // the end.
    if (got <= 0) break;
    EVP_DigestUpdate(md5, block.data(), std::size_t(got));
    EVP_DigestUpdate(sha, block.data(), std::size_t(got));
  }
  // The loop also stops on a read error, so only a clean end of file proves that the digests cover
  // everything.
  bool read_whole = in.eof() && !in.bad();
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned size = 0;
  EVP_DigestFinal_ex(md5, digest, &size);
  out->md5 = hex(digest, size);
  EVP_DigestFinal_ex(sha, digest, &size);
  out->sha256 = hex(digest, size);
  EVP_MD_CTX_free(md5);
  EVP_MD_CTX_free(sha);
  if (!read_whole) *error = "cannot read " + path;
  return read_whole;
}

#endif

}  // namespace lkpack

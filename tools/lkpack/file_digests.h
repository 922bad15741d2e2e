// MD5 and SHA-256 digests of a file for the package tool, from the system's
// cryptographic library: CryptoAPI on Windows, OpenSSL's libcrypto elsewhere.
#pragma once
#include <string>

namespace lkpack {

struct file_digests {
  std::string md5;     // 32 upper-case hexadecimal digits
  std::string sha256;  // 64 upper-case hexadecimal digits
};

// False (with a message in `error`) when the file cannot be read.
bool digest_file(const std::string& path, file_digests* out, std::string* error);

}  // namespace lkpack

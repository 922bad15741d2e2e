// Digests of whole files through the system's cryptographic provider
// (CryptoAPI): MD5 for the checksums that prerequisite descriptions have
// always carried, SHA-256 for the stronger ones. No hashing code of our own.
#pragma once
#include "foundation/stringx.h"

namespace lk {

enum class digest_kind { md5, sha256 };

// The digest of the file as upper-case hexadecimal digits (32 for MD5, 64
// for SHA-256), read in blocks of block_size bytes. Empty when the file
// cannot be opened or read, or the provider offers no such digest; the
// cause is left in last_os_error.
stringx file_digest_text(const stringx& path, digest_kind kind, unsigned block_size = 4096);

// The digest that a checksum text names by its length: 32 hexadecimal
// digits MD5, 64 SHA-256. False for any other text.
bool digest_kind_of_checksum(const stringx& checksum, digest_kind* kind);

}  // namespace lk

// File digests through CryptoAPI. The AES provider carries SHA-256 (XP SP3
// and later); older systems fall back to the base provider, which has MD5.
#include "foundation/file_digest.h"

#include <windows.h>
#include <wincrypt.h>

#include <vector>

#include "foundation/os_error.h"
#include "foundation/scoped_handles.h"

namespace lk {
namespace {

bool acquire(scoped_crypt_provider& provider, digest_kind kind) {
  // CRYPT_VERIFYCONTEXT asks for a provider without a stored key container, which hashing does not
  // need.
  if (CryptAcquireContextW(provider.receive(), nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT)) return true;
  return kind == digest_kind::md5 &&
         CryptAcquireContextW(provider.receive(), nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT);
}

stringx hex(const BYTE* bytes, DWORD count) {
  static const wchar_t digits[] = L"0123456789ABCDEF";
  stringx text;
  for (DWORD i = 0; i < count; ++i) {
    // The high half of the byte comes first: 0x3C gives "3", then "C".
    text += digits[bytes[i] >> 4];
    text += digits[bytes[i] & 15];
  }
  return text;
}

stringx fail() {
  // Callers return through here straight after the failing call, before their handles are closed,
  // so GetLastError still belongs to it. The substitute keeps an empty result from ever coming
  // with a cause of 0.
  last_os_error = std::int32_t(GetLastError() ? GetLastError() : ERROR_GEN_FAILURE);
  return stringx();
}

}  // namespace

stringx file_digest_text(const stringx& path, digest_kind kind, unsigned block_size) {
  last_os_error = 0;
  scoped_file_handle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file.valid()) return fail();
  // Declared before the hash so that it is destroyed after it; a hash object must go before its
  // provider is released.
  scoped_crypt_provider provider;
  if (!acquire(provider, kind)) return fail();
  scoped_crypt_hash hash;
  if (!CryptCreateHash(provider.get(), kind == digest_kind::md5 ? CALG_MD5 : CALG_SHA_256, 0, 0, hash.receive()))
    return fail();
  // A block size of 0 must not reach ReadFile: it would read 0 bytes, look like the end of the
  // file and give the digest of empty input.
  std::vector<BYTE> block(block_size ? block_size : 4096);
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file.get(), block.data(), DWORD(block.size()), &got, nullptr)) return fail();
    if (got == 0) break;
    if (!CryptHashData(hash.get(), block.data(), got, 0)) return fail();
  }
  // Sized for SHA-256. For MD5 the call lowers size to 16, so hex returns 32 digits.
  BYTE digest[32];
  DWORD size = sizeof digest;
  if (!CryptGetHashParam(hash.get(), HP_HASHVAL, digest, &size, 0)) return fail();
  return hex(digest, size);
}

bool digest_kind_of_checksum(const stringx& checksum, digest_kind* kind) {
  // Two digits stand for a byte, so 32 digits are 16 bytes and 64 are 32. On false, *kind is left
  // unchanged.
  if (checksum.length() != 32 && checksum.length() != 64) return false;
  for (wchar_t c : checksum)
    if (!((c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F'))) return false;
  *kind = checksum.length() == 32 ? digest_kind::md5 : digest_kind::sha256;
  return true;
}

}  // namespace lk

// Pending file operations: read, carry out and remove the registry list.
#include "foundation/pending_operations.h"

#include <shlwapi.h>

#include <string>

#include "foundation/os_error.h"
#include "foundation/scoped_handles.h"
#include "foundation/stringx.h"
#include "foundation/user_rights.h"

namespace lk {
namespace {

const wchar_t software_key[] = L"Software";
const wchar_t pending_key[] = L"LarkspanPendingOperation";
const REGSAM read_write_access = 0x2001F;  // KEY_READ | KEY_WRITE
const DWORD value_chars = 260;

// A REG_SZ value of at most 259 characters; anything else counts as missing,
// so that a cut path can never name the wrong file.
bool read_path(HKEY key, const wchar_t* name, stringx& out) {
  wchar_t buffer[value_chars + 1] = {0};
  DWORD type = 0;
  DWORD bytes = value_chars * sizeof(wchar_t);
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &bytes) != ERROR_SUCCESS)
    return false;
  if (type != REG_SZ) return false;
  DWORD chars = bytes / sizeof(wchar_t);
  while (chars > 0 && buffer[chars - 1] == 0) --chars;
  if (chars >= value_chars) return false;
  out = stringx(buffer, chars);
  return true;
}

DWORD read_count(HKEY key) {
  DWORD count = 0, type = 0, bytes = sizeof count;
  if (RegQueryValueExW(key, L"Count", nullptr, &type, reinterpret_cast<BYTE*>(&count), &bytes) != ERROR_SUCCESS ||
      type != REG_DWORD || bytes != sizeof count)
    return 0;
  return count;
}

// The highest i of a "dest%d" value in the key, so that a damaged Count
// (say 0xFFFFFFFF) cannot keep the loop going for billions of rounds.
DWORD highest_dest_index(HKEY key) {
  DWORD highest = 0;
  wchar_t name[value_chars + 1];
  for (DWORD i = 0;; ++i) {
    DWORD chars = value_chars;
    const LONG read = RegEnumValueW(key, i, name, &chars, nullptr, nullptr, nullptr, nullptr);
    // A name too long for the buffer is no "dest%d"; the ones after it still count.
    if (read == ERROR_MORE_DATA) continue;
    if (read != ERROR_SUCCESS) break;
    if (chars <= 4 || char_traitsi::compare(name, L"dest", 4) != 0) continue;  // any case of "dest"
    const wchar_t* end = nullptr;
    long n = wcs_to_long(name + 4, &end, 10);
    if (*end == 0 && n > 0 && DWORD(n) > highest) highest = DWORD(n);
  }
  return highest;
}

std::int32_t perform_operations(HKEY key) {
  std::int32_t last_error = 0;
  DWORD count = read_count(key);
  DWORD highest = highest_dest_index(key);
  if (count > highest) count = highest;
  for (DWORD i = 1; i <= count; ++i) {
    stringx dest, source;
    if (!read_path(key, stringx::formatted(L"dest%lu", i).c_str(), dest)) continue;
    if (!read_path(key, stringx::formatted(L"source%lu", i).c_str(), source)) continue;
    if (dest.empty()) {
      DeleteFileW(source.c_str());
    } else if (!MoveFileExW(source.c_str(), dest.c_str(), MOVEFILE_REPLACE_EXISTING)) {
      last_error = std::int32_t(GetLastError());
    }
  }
  return last_error;
}

}  // namespace

std::int32_t process_pending_operations() {
  return process_pending_operations(is_privileged() ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER);
}

std::int32_t process_pending_operations(HKEY root) {
  scoped_registry_key software;
  if (RegOpenKeyExW(root, software_key, 0, KEY_READ, software.receive()) != ERROR_SUCCESS) return 0;
  std::int32_t last_error = 0;
  {
    scoped_registry_key pending;
    if (RegOpenKeyExW(software.get(), pending_key, 0, read_write_access, pending.receive()) != ERROR_SUCCESS) return 0;
    last_error = perform_operations(pending.get());
  }
  SHDeleteKeyW(software.get(), pending_key);
  return hresult_from_os_error(last_error);
}

}  // namespace lk

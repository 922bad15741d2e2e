// The registry readers. Values are checked for their type and terminators
// before use: registry data is written by other programs and may be malformed.
#include "foundation/registry.h"

#include "foundation/os_error.h"
#include "foundation/scoped_handles.h"

namespace lk {
namespace {

LONG open_key(HKEY root, const stringx& subkey, REGSAM access, scoped_registry_key* key) {
  return RegOpenKeyExW(root, subkey.c_str(), 0, access, key->receive());
}

LONG record(LONG result) {
  last_os_error = std::int32_t(result);
  return result;
}

// The text of string data, or false when its type or terminators are wrong.
bool text_of(DWORD type, const std::vector<wchar_t>& data, DWORD bytes, stringx* text) {
  if (bytes % sizeof(wchar_t)) return false;
  std::size_t n = bytes / sizeof(wchar_t);
  bool terminated = n >= 1 && data[n - 1] == 0;
  bool double_terminated = n >= 2 && data[n - 1] == 0 && data[n - 2] == 0;
  if (!((type == REG_SZ || type == REG_EXPAND_SZ) && terminated) && !(type == REG_MULTI_SZ && double_terminated))
    return false;
  *text = stringx(data.data());  // up to the first terminator: the first string of a list
  return true;
}

}  // namespace

bool registry_key_exists(HKEY root, const stringx& subkey, REGSAM access) {
  scoped_registry_key key;
  return record(open_key(root, subkey, access, &key)) == ERROR_SUCCESS;
}

std::uint32_t read_registry_dword(HKEY root, const stringx& subkey, const stringx& value_name,
                                  std::uint32_t fallback, REGSAM access) {
  scoped_registry_key key;
  if (record(open_key(root, subkey, access, &key)) != ERROR_SUCCESS) return fallback;
  DWORD type = 0, value = 0, size = sizeof(value);
  LONG result = RegQueryValueExW(key.get(), value_name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  if (result == ERROR_SUCCESS && (type != REG_DWORD || size != sizeof(value))) result = ERROR_INVALID_DATA;
  return record(result) == ERROR_SUCCESS ? value : fallback;
}

stringx read_registry_string(HKEY root, const stringx& subkey, const stringx& value_name, const stringx& fallback,
                             REGSAM access) {
  scoped_registry_key key;
  if (record(open_key(root, subkey, access, &key)) != ERROR_SUCCESS) return fallback;
  DWORD type = 0, size = 0;
  LONG result = RegQueryValueExW(key.get(), value_name.c_str(), nullptr, &type, nullptr, &size);
  if (record(result) != ERROR_SUCCESS) return fallback;
  // One spare character so that even odd-sized data is read whole.
  std::vector<wchar_t> data(size / sizeof(wchar_t) + 1, 0);
  size = DWORD(data.size() * sizeof(wchar_t));
  result = RegQueryValueExW(key.get(), value_name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
  if (record(result) != ERROR_SUCCESS) return fallback;
  stringx text;
  if (!text_of(type, data, size, &text)) {
    record(ERROR_INVALID_DATA);
    return fallback;
  }
  return text;
}

bool enumerate_subkeys(HKEY root, const stringx& subkey, std::vector<stringx>& names, REGSAM access) {
  scoped_registry_key key;
  LONG opened = open_key(root, subkey, access, &key);
  if (opened == ERROR_SUCCESS) {
    wchar_t name[261];
    for (DWORD i = 0; RegEnumKeyW(key.get(), i, name, 261) == ERROR_SUCCESS; ++i) names.push_back(stringx(name));
  }
  record(opened);
  return opened == ERROR_SUCCESS;
}

}  // namespace lk

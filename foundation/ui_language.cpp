// The system's user-interface language: the kernel's answer, or the default
// user's locale from the registry on systems that predate the call.
#include "foundation/ui_language.h"

#include <windows.h>

#include "foundation/scoped_handles.h"
#include "foundation/stringx.h"

namespace lk {

namespace {

// Reads a REG_SZ value holding a hexadecimal locale ("00000409").
bool read_locale(const wchar_t* key_path, const wchar_t* value_name, unsigned short& language) {
  scoped_registry_key key;
  // Read access is enough; asking for more fails for a standard user.
  if (RegOpenKeyExW(HKEY_USERS, key_path, 0, KEY_QUERY_VALUE, key.receive()) != ERROR_SUCCESS) return false;
  wchar_t data[64] = L"";
  DWORD type = 0, size = sizeof data - sizeof(wchar_t);
  LONG rc = RegQueryValueExW(key.get(), value_name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
  if (rc != ERROR_SUCCESS || type != REG_SZ) return false;
  data[size / sizeof(wchar_t)] = 0;
  const wchar_t* end = nullptr;
  long value = wcs_to_long(data, &end, 16);
  if (end == data) return false;
  language = static_cast<unsigned short>(value & 0xFFFF);
  return true;
}

}  // namespace

unsigned short ui_language_from_registry() {
  unsigned short language = 0;
  if (read_locale(L".Default\\Control Panel\\desktop\\ResourceLocale", nullptr, language)) return language;
  if (read_locale(L".DEFAULT\\Control Panel\\International", L"Locale", language)) return language;
  return 0x0409;
}

unsigned short system_ui_language() {
  typedef LANGID(WINAPI * get_ui_language_fn)();
  auto get = reinterpret_cast<get_ui_language_fn>(
      GetProcAddress(GetModuleHandleW(L"Kernel32.dll"), "GetSystemDefaultUILanguage"));
  if (get) return get();
  return ui_language_from_registry();
}

}  // namespace lk

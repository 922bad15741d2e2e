// Direct Win32 reads of the prerequisite code: version records, processor,
// files, registry text and the .prq text itself. Every handle is closed on
// every path.
#include "prerequisites/prq_system.h"

#include <vector>

namespace prq {

namespace {

struct key_closer {
  HKEY key;
  ~key_closer() { if (key) RegCloseKey(key); }
};
struct handle_closer {
  HANDLE h;
  ~handle_closer() { if (h != INVALID_HANDLE_VALUE) CloseHandle(h); }
};

WORD native_architecture() {
  typedef void(WINAPI * native_fn)(LPSYSTEM_INFO);
  SYSTEM_INFO info = {};
  HMODULE kernel = GetModuleHandleW(L"kernel32");
  native_fn native = kernel ? reinterpret_cast<native_fn>(GetProcAddress(kernel, "GetNativeSystemInfo")) : nullptr;
  if (native) native(&info);
  else GetSystemInfo(&info);
  return info.wProcessorArchitecture;
}

}  // namespace

void read_version_records(OSVERSIONINFOW& basic, OSVERSIONINFOEXW& extended) {
  ZeroMemory(&basic, sizeof basic);
  basic.dwOSVersionInfoSize = sizeof basic;
  if (!GetVersionExW(&basic)) ZeroMemory(&basic, sizeof basic);
  ZeroMemory(&extended, sizeof extended);
  extended.dwOSVersionInfoSize = sizeof extended;
  if (!GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&extended))) ZeroMemory(&extended, sizeof extended);
}

system_facts facts_from(const OSVERSIONINFOW& basic, const OSVERSIONINFOEXW& extended) {
  system_facts f;
  f.major_version = basic.dwMajorVersion;
  f.minor_version = basic.dwMinorVersion;
  f.build_number = basic.dwBuildNumber;
  f.platform_id = basic.dwPlatformId;
  f.csd_version = stringx(basic.szCSDVersion, lk::wlen(basic.szCSDVersion) < 128 ? lk::wlen(basic.szCSDVersion) : 128);
  f.service_pack_major = extended.wServicePackMajor;
  f.product_type = extended.wProductType;
  f.ui_language = GetSystemDefaultUILanguage();
  f.processor_architecture = native_architecture();
  return f;
}

bool is_existing_file(const stringx& path) {
  DWORD a = GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

stringx read_value_text(HKEY key, const wchar_t* value_name, DWORD* kind_out) {
  DWORD kind = REG_NONE, size = 0;
  if (kind_out) *kind_out = REG_NONE;
  if (RegQueryValueExW(key, value_name, nullptr, &kind, nullptr, &size) != ERROR_SUCCESS) return stringx();
  if (kind_out) *kind_out = kind;
  if (kind != REG_SZ && kind != REG_EXPAND_SZ && kind != REG_MULTI_SZ) return stringx();
  // Two spare characters so that a short read can always be inspected.
  std::vector<wchar_t> data(size / sizeof(wchar_t) + 2, L'\0');
  DWORD got = size;
  if (RegQueryValueExW(key, value_name, nullptr, &kind, reinterpret_cast<BYTE*>(data.data()), &got) != ERROR_SUCCESS)
    return stringx();
  std::size_t n = got / sizeof(wchar_t);
  bool terminated = n >= 1 && data[n - 1] == L'\0';
  if (kind == REG_MULTI_SZ) terminated = n >= 2 && data[n - 1] == L'\0' && data[n - 2] == L'\0';
  if (!terminated) return stringx();
  return stringx(data.data());
}

stringx read_registry_text(HKEY root, const wchar_t* subkey, const wchar_t* value_name, REGSAM access) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, subkey, 0, access, &key) != ERROR_SUCCESS) return stringx();
  key_closer close{key};
  return read_value_text(key, value_name);
}

bool read_prq_text(const stringx& path, stringx& text) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  handle_closer close{file};
  LARGE_INTEGER size;
  // .prq files are small descriptions; a size beyond 256 MB is not one.
  if (!GetFileSizeEx(file, &size) || size.QuadPart > (256 << 20)) return false;
  std::vector<unsigned char> bytes(std::size_t(size.QuadPart));
  DWORD got = 0;
  if (!bytes.empty() && (!ReadFile(file, bytes.data(), DWORD(bytes.size()), &got, nullptr) || got != bytes.size()))
    return false;
  const unsigned char* p = bytes.data();
  int n = int(bytes.size());
  unsigned code_page = CP_UTF8;
  if (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) {
    p += 3, n -= 3;
  } else if (n >= 2 && p[0] == 0xFF && p[1] == 0xFE) {
    p += 2, n -= 2, code_page = 1200;
  } else if (n >= 2 && p[0] == 0xFE && p[1] == 0xFF) {
    p += 2, n -= 2, code_page = 1201;
  }
  text.clear();
  if (n == 0) return true;
  if (code_page != CP_UTF8) n &= ~1;  // a stray last byte is not a character
  text.from_bytes(p, n, code_page);
  return true;
}

stringx expand_environment(const stringx& text) {
  std::vector<wchar_t> buffer(260);
  DWORD n = ExpandEnvironmentStringsW(text.c_str(), buffer.data(), DWORD(buffer.size()));
  if (n > buffer.size()) {
    buffer.assign(n, L'\0');
    n = ExpandEnvironmentStringsW(text.c_str(), buffer.data(), DWORD(buffer.size()));
  }
  if (n == 0 || n > buffer.size()) return text;
  return stringx(buffer.data());
}

halves file_version(const stringx& path) {
  halves v;
  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  if (!size) return v;
  std::vector<unsigned char> block(size);
  if (!GetFileVersionInfoW(path.c_str(), 0, size, block.data())) return v;
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) || !fixed ||
      length < sizeof(VS_FIXEDFILEINFO))
    return v;
  v.high = fixed->dwFileVersionMS;
  v.low = fixed->dwFileVersionLS;
  return v;
}

bool local_file_date(const stringx& path, halves& date) {
  HANDLE file = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  handle_closer close{file};
  FILETIME written, local;
  if (!GetFileTime(file, nullptr, nullptr, &written) || !FileTimeToLocalFileTime(&written, &local)) return false;
  date.high = local.dwHighDateTime;
  date.low = local.dwLowDateTime;
  return true;
}

}  // namespace prq

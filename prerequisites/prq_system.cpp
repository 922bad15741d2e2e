// Direct Win32 reads of the prerequisite code: version records, processor,
// files, registry text and the .prq text itself. Every handle is closed on
// every path.
#include "prerequisites/prq_system.h"

#include <vector>

#include "foundation/file_system.h"
#include "foundation/registry.h"
#include "foundation/scoped_handles.h"
#include "foundation/ui_language.h"
#include "foundation/version_info.h"
#include "foundation/windows_version.h"
#include "transfer/file.h"

namespace prq {

// Gathers what the condition tests and the .prq loader need from Windows and turns failures into
// plain results such as zeroed records, empty text or false. read_version_records fills two
// records, which facts_from then merges into one set of facts. The remaining functions stand alone
// and keep no state between calls. Each version record must carry its size before GetVersionExW is
// called, as Windows tells the two layouts apart by it.
void read_version_records(OSVERSIONINFOW& basic, OSVERSIONINFOEXW& extended) {
  ZeroMemory(&basic, sizeof basic);
  basic.dwOSVersionInfoSize = sizeof basic;
  if (!GetVersionExW(&basic)) ZeroMemory(&basic, sizeof basic);
  ZeroMemory(&extended, sizeof extended);
  extended.dwOSVersionInfoSize = sizeof extended;
  if (!GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&extended))) ZeroMemory(&extended, sizeof extended);
}

void fill_system_facts(system_facts& f, const OSVERSIONINFOW& basic, const OSVERSIONINFOEXW& extended) {
  f.major_version = basic.dwMajorVersion;
  f.minor_version = basic.dwMinorVersion;
  f.build_number = basic.dwBuildNumber;
  f.platform_id = basic.dwPlatformId;
  std::size_t csd_length = lk::wlen(basic.szCSDVersion);
  f.csd_version = stringx(basic.szCSDVersion, csd_length < 128 ? csd_length : 128);
  f.service_pack_major = extended.wServicePackMajor;
  f.product_type = extended.wProductType;
  f.ui_language = lk::system_ui_language();
  f.processor_architecture = std::uint16_t(lk::native_processor_architecture());
}

bool is_existing_file(const stringx& path) { return lk::path_exists(path, lk::exists_as_file); }

stringx read_value_text(HKEY key, const wchar_t* value_name, DWORD* kind_out) {
  DWORD kind = REG_NONE, size = 0;
  if (kind_out) *kind_out = REG_NONE;
  if (RegQueryValueExW(key, value_name, nullptr, &kind, nullptr, &size) != ERROR_SUCCESS) return stringx();
  // Reported before the kind is checked, so a caller can tell a value that is not text from one
  // that could not be queried.
  if (kind_out) *kind_out = kind;
  if (kind != REG_SZ && kind != REG_EXPAND_SZ && kind != REG_MULTI_SZ) return stringx();
  // Two spare characters so that a short read can always be inspected.
  std::vector<wchar_t> data(size / sizeof(wchar_t) + 2, L'\0');
  // The value may change between the two queries. If it has grown, the second one fails and the
  // result is empty.
  DWORD got = size;
  if (RegQueryValueExW(key, value_name, nullptr, &kind, reinterpret_cast<BYTE*>(data.data()), &got) != ERROR_SUCCESS)
    return stringx();
  // Text stored without its terminator is rejected: "ab" in 6 bytes gives n = 3 and ends in a
  // null, while in 4 bytes the last character is "b". A multi-string needs two nulls at the end.
  std::size_t n = got / sizeof(wchar_t);
  bool terminated = n >= 1 && data[n - 1] == L'\0';
  if (kind == REG_MULTI_SZ) terminated = n >= 2 && data[n - 1] == L'\0' && data[n - 2] == L'\0';
  if (!terminated) return stringx();
  // Stops at the first null, so a multi-string yields its first entry.
  return stringx(data.data());
}

stringx read_registry_text(HKEY root, const wchar_t* subkey, const wchar_t* value_name, REGSAM access) {
  return lk::read_registry_string(root, subkey, value_name, L"", access);
}

bool read_prq_text(const stringx& path, stringx& text) {
  lk::file file;
  // A failed open leaves the caller's text alone, while a failed read empties it.
  if (file.open(path) != 0) return false;
  // Without a byte-order mark a .prq file is UTF-8, not the ANSI code page.
  if (!file.has_bom()) file.set_code_page(CP_UTF8);
  text.clear();
  try {
    file.read_all_text(text);
  } catch (const std::exception&) {
    text.clear();
    return false;
  }
  return true;
}

stringx expand_environment(const wchar_t* text) {
  std::vector<wchar_t> buffer(260, L'\0');
  DWORD n = ExpandEnvironmentStringsW(text, buffer.data(), DWORD(buffer.size()));
  if (n > buffer.size()) {
    std::vector<wchar_t>(n, L'\0').swap(buffer);
    n = ExpandEnvironmentStringsW(text, buffer.data(), DWORD(buffer.size()));
  }
  if (n == 0 || n > buffer.size()) return text;
  return stringx(buffer.data());
}

halves file_version(const stringx& path) {
  lk::version_info info;
  halves v;
  if (!info.load(path)) return v;
  v.high = info.dwFileVersionMS;
  v.low = info.dwFileVersionLS;
  return v;
}

bool local_file_date(const stringx& path, halves& date) {
  // Asking for the attributes alone and sharing everything lets the date be read while another
  // program has the file open.
  lk::scoped_file_handle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return false;
  FILETIME written, local;
  // Takes the last write time. The conversion uses the daylight saving setting in force now, not
  // the one at the file's date, so the result can differ by an hour between summer and winter.
  if (!GetFileTime(file.get(), nullptr, nullptr, &written) || !FileTimeToLocalFileTime(&written, &local)) return false;
  date.high = local.dwHighDateTime;
  date.low = local.dwLowDateTime;
  return true;
}

}  // namespace prq

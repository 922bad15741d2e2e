// Reading data1.hdr through the profile-file functions of the system.
#include "engine/package_header.h"

#include <shlobj.h>

#include <cwchar>

namespace lkengine {
namespace {

std::wstring profile_string(const std::wstring& path, const wchar_t* section, const wchar_t* key) {
  std::vector<wchar_t> buffer(32768);
  DWORD n = GetPrivateProfileStringW(section, key, L"", buffer.data(), DWORD(buffer.size()), path.c_str());
  return std::wstring(buffer.data(), n);
}

std::wstring expand_folders(std::wstring folder) {
  const std::wstring token = L"<ProgramFilesFolder>";
  std::size_t at = folder.find(token);
  if (at != std::wstring::npos) {
    wchar_t pf[MAX_PATH] = L"";
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILES, nullptr, 0, pf))) wcscpy(pf, L"C:\\Program Files");
    folder.replace(at, token.size(), pf);
  }
  return folder;
}

std::vector<ULONG> parse_sizes(const std::wstring& text) {
  std::vector<ULONG> sizes;
  const wchar_t* p = text.c_str();
  while (*p) {
    wchar_t* end = nullptr;
    unsigned long v = wcstoul(p, &end, 0);
    if (end == p) break;
    sizes.push_back(ULONG(v));
    p = end;
    while (*p == L',' || *p == L' ') ++p;
  }
  return sizes;
}

}  // namespace

std::vector<injected_fault> parse_faults(const std::wstring& text) {
  std::vector<injected_fault> faults;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t semi = text.find(L';', from);
    std::wstring entry = text.substr(from, semi == std::wstring::npos ? std::wstring::npos : semi - from);
    from = semi == std::wstring::npos ? text.size() : semi + 1;
    std::size_t colon = entry.rfind(L':');
    if (colon == std::wstring::npos || colon == 0) continue;
    injected_fault f;
    f.call = entry.substr(0, colon);
    f.code = HRESULT(wcstoul(entry.c_str() + colon + 1, nullptr, 0));
    std::size_t hash = f.call.find(L'#');
    if (hash != std::wstring::npos) {
      f.ordinal = _wtoi(f.call.c_str() + hash + 1);
      f.call.erase(hash);
    }
    while (!f.call.empty() && f.call[0] == L' ') f.call.erase(0, 1);
    if (!f.call.empty()) faults.push_back(f);
  }
  return faults;
}

test_directives read_test_directives(const std::wstring& path) {
  test_directives t;
  if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return t;
  t.call_log = profile_string(path, L"Test", L"CallLog");
  t.faults = parse_faults(profile_string(path, L"Test", L"Fail"));
  t.pending_reboot = profile_string(path, L"Test", L"PendingReboot") == L"1";
  t.transfer_events = parse_sizes(profile_string(path, L"Test", L"TransferEvents"));
  t.call_delays = parse_faults(profile_string(path, L"Test", L"CallDelay"));
  return t;
}

bool read_package_header(const std::wstring& path, package_header* out) {
  if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return false;
  std::vector<wchar_t> section(4096);
  if (GetPrivateProfileSectionW(L"Package", section.data(), DWORD(section.size()), path.c_str()) == 0) {
    SetLastError(ERROR_BAD_FORMAT);
    return false;
  }
  package_header h;
  h.path = path;
  h.product_name = profile_string(path, L"Package", L"ProductName");
  h.product_code = profile_string(path, L"Package", L"ProductCode");
  h.version = profile_string(path, L"Package", L"Version");
  h.install_folder = expand_folders(profile_string(path, L"Package", L"InstallFolder"));
  h.cabinet = profile_string(path, L"Package", L"Cabinet");
  if (h.cabinet.empty()) {
    std::size_t dot = path.find_last_of(L".\\");
    h.cabinet = (dot != std::wstring::npos && path[dot] == L'.' ? path.substr(0, dot) : path) + L".cab";
  } else if (h.cabinet.find(L'\\') == std::wstring::npos) {
    h.cabinet = path.substr(0, path.find_last_of(L'\\') + 1) + h.cabinet;
  }
  h.support_size = _wcstoui64(profile_string(path, L"Package", L"SupportSize").c_str(), nullptr, 0);
  int count = _wtoi(profile_string(path, L"Files", L"Count").c_str());
  for (int i = 1; i <= count; ++i) {
    wchar_t key[32];
    swprintf(key, 32, L"File%d", i);
    std::wstring name = profile_string(path, L"Files", key);
    if (!name.empty()) h.files.push_back(name);
  }
  h.test = read_test_directives(path);
  *out = h;
  return true;
}

}  // namespace lkengine

// Reading data1.hdr through the profile-file functions of the system.
#include "engine/package_header.h"

#include <shlobj.h>

#include <cwchar>

#include "engine/package_header_rules.h"

namespace lkengine {
namespace {

// Gives an empty string when the file, section or key is missing, so callers can't tell a missing
// key from an empty value.
std::wstring profile_string(const std::wstring& path, const wchar_t* section, const wchar_t* key) {
  std::vector<wchar_t> buffer(32768);
  // The returned count leaves out the terminator; a longer value is cut to 32767 characters.
  DWORD n = GetPrivateProfileStringW(section, key, L"", buffer.data(), DWORD(buffer.size()), path.c_str());
  return std::wstring(buffer.data(), n);
}

// Replaces the first token only; a folder without it comes back unchanged.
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

// The engine is built for Windows only, where wchar_t is UTF-16 as the
// portable rules' text is.
header_rules::text rules_text(const std::wstring& w) {
  return header_rules::text(reinterpret_cast<const char16_t*>(w.data()), w.size());
}
std::wstring wide(const header_rules::text& t) { return std::wstring(reinterpret_cast<const wchar_t*>(t.data()), t.size()); }

// A whole section as key/value pairs, the buffer grown until it fits.
header_rules::entries profile_section(const std::wstring& path, const wchar_t* section) {
  std::vector<wchar_t> buffer(4096);
  // A return of size minus 2 is how the system reports a truncated section. The buffer grows
  // fourfold from 4096 up to 16777216 characters; at that limit the loop ends and what fitted is
  // used.
  while (GetPrivateProfileSectionW(section, buffer.data(), DWORD(buffer.size()), path.c_str()) == buffer.size() - 2 &&
         buffer.size() < (1u << 24))
    buffer.resize(buffer.size() * 4);
  header_rules::entries out;
  // The buffer holds zero-terminated lines one after another, and an empty line marks the end.
  for (const wchar_t* p = buffer.data(); *p; p += wcslen(p) + 1) {
    std::wstring line(p);
    std::size_t eq = line.find(L'=');
    if (eq == std::wstring::npos) continue;
    // Split at the first '=', so "File1=a=b.txt" keeps "a=b.txt" as its value.
    out.emplace_back(rules_text(line.substr(0, eq)), rules_text(line.substr(eq + 1)));
  }
  return out;
}

}  // namespace

std::vector<injected_fault> parse_faults(const std::wstring& text) {
  std::vector<injected_fault> faults;
  for (const header_rules::fault& f : header_rules::parse_faults(rules_text(text)))
    faults.push_back(injected_fault{wide(f.call), f.ordinal, HRESULT(f.code)});
  return faults;
}

test_directives read_test_directives(const std::wstring& path) {
  test_directives t;
  // Without the file the struct's defaults stand: no faults, no delays, pages shown.
  if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return t;
  t.call_log = profile_string(path, L"Test", L"CallLog");
  t.faults = parse_faults(profile_string(path, L"Test", L"Fail"));
  t.pending_reboot = profile_string(path, L"Test", L"PendingReboot") == L"1";
  for (std::uint32_t size : header_rules::parse_sizes(rules_text(profile_string(path, L"Test", L"TransferEvents"))))
    t.transfer_events.push_back(ULONG(size));
  t.copy_pause_ms = DWORD(_wtoi(profile_string(path, L"Test", L"CopyPause").c_str()));
  // A missing key reads as empty, which is not "0", so pages stay on unless they are switched off
  // explicitly.
  t.pages = profile_string(path, L"Test", L"Pages") != L"0";
  // Shares the syntax of Fail, with milliseconds in the code field: "engine.7:3000" gives code
  // 3000.
  t.call_delays = parse_faults(profile_string(path, L"Test", L"CallDelay"));
  return t;
}

bool read_package_header(const std::wstring& path, package_header* out) {
  // The last error stays as GetFileAttributesW set it, unlike the bad-format case below.
  if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return false;
  std::vector<wchar_t> section(4096);
  // Only tests that the section has content. Truncation at 4096 characters does no harm here,
  // because the values are read one by one below.
  if (GetPrivateProfileSectionW(L"Package", section.data(), DWORD(section.size()), path.c_str()) == 0) {
    SetLastError(ERROR_BAD_FORMAT);
    return false;
  }
  // Filled locally and copied to *out at the end, so a failed read leaves the caller's header
  // untouched.
  package_header h;
  h.path = path;
  h.product_name = profile_string(path, L"Package", L"ProductName");
  h.product_code = profile_string(path, L"Package", L"ProductCode");
  h.version = profile_string(path, L"Package", L"Version");
  h.install_folder = expand_folders(profile_string(path, L"Package", L"InstallFolder"));
  h.cabinet = wide(header_rules::cabinet_path(rules_text(path), rules_text(profile_string(path, L"Package", L"Cabinet"))));
  h.support_size = header_rules::parse_size(rules_text(profile_string(path, L"Package", L"SupportSize")));
  // The names arrive already sorted by their number and limited by Count, whatever the order of
  // lines in the section.
  for (const header_rules::text& name : header_rules::file_names(profile_section(path, L"Files")))
    h.files.push_back(wide(name));
  h.test = read_test_directives(path);
  *out = h;
  return true;
}

}  // namespace lkengine

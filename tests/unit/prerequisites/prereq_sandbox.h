// Test helpers of the prerequisite phase: a private HKEY_CURRENT_USER with
// the verbose log switched on into a throwaway folder, .prq files written
// there, the switch-driven child program and the wixl-built packages, and
// the removal of what a test installed into the machine.
#pragma once
#include <windows.h>

#include <string>

#include "foundation/library_loader.h"
#include "foundation/stringx.h"
#include "reporting/verbose_log_line.h"
#include "tests/unit/reporting/report_sandbox.h"
#include "tests/unit/test_files.h"

namespace prq_test {

const wchar_t kVerboseKey[] = L"SOFTWARE\\Larkspan\\23.0\\Professional";
const wchar_t kRuntimeProduct[] = L"{6B0E3C1A-5D2F-4E8B-9A71-3C4D5E6F7A01}";
const wchar_t kRebootProduct[] = L"{6B0E3C1A-5D2F-4E8B-9A71-3C4D5E6F7B01}";
const wchar_t kRunOnceKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

inline stringx lkchild() { return test_files::build_path(L"tools\\lkchild.exe"); }
inline stringx msi_package(const wchar_t* name) { return test_files::build_path(L"tests\\msi\\") + name; }

// Removes an installed test product so that the next installation is a first one.
inline void remove_product(const wchar_t* product_code) {
  typedef UINT(WINAPI * configure_fn)(LPCWSTR, int, int);
  typedef int(WINAPI * ui_fn)(int, HWND*);
  auto configure = lk::msi_library().function_as<configure_fn>("MsiConfigureProductW");
  auto set_ui = lk::msi_library().function_as<ui_fn>("MsiSetInternalUI");
  if (!configure || !set_ui) return;
  set_ui(2 /* INSTALLUILEVEL_NONE */, nullptr);
  configure(product_code, 0 /* INSTALLLEVEL_DEFAULT */, 2 /* INSTALLSTATE_ABSENT */);
}

inline bool hklm_value_exists(const wchar_t* subkey, const wchar_t* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, subkey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  bool found = RegQueryValueExW(key, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
  RegCloseKey(key);
  return found;
}

inline void delete_hklm_value(const wchar_t* subkey, const wchar_t* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, subkey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
  RegDeleteValueW(key, name);
  RegCloseKey(key);
}

// A private HKCU with the verbose log on, a folder for the test's files,
// and the log's text.
class sandbox {
 public:
  sandbox() {
    lk::reset_verbose_log_for_testing();
    hkcu_.set_dword(kVerboseKey, L"DoVerboseLogging", 1);
    hkcu_.set_string(kVerboseKey, L"VerboseLogPath", folder_.path());
  }
  ~sandbox() { lk::reset_verbose_log_for_testing(); }
  sandbox(const sandbox&) = delete;
  sandbox& operator=(const sandbox&) = delete;

  const stringx& folder() const { return folder_.path(); }
  stringx file(const wchar_t* name) const { return folder_.file(name); }
  lk_test::private_hkcu& hkcu() { return hkcu_; }

  // Writes <SetupPrereq>body</SetupPrereq> as name (UTF-8) and returns its path.
  stringx write_prq(const wchar_t* name, const std::string& body) const {
    stringx path = file(name);
    test_files::write_bytes(path, "<SetupPrereq>" + body + "</SetupPrereq>");
    return path;
  }

  // The verbose log so far, ASCII-narrowed (the tests look for English lines).
  std::string log() const {
    std::string bytes = lk_test::read_bytes(file(L"Larkspan.log"));
    std::string text;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) text += bytes[i + 1] ? '?' : bytes[i];
    return text;
  }

 private:
  lk_test::private_hkcu hkcu_;
  lk_test::temp_folder folder_;
};

// A .prq attribute value: the text with XML's five special characters escaped.
inline std::string xml(const stringx& text) {
  std::string out;
  for (char c : lk::to_utf8(text)) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace prq_test

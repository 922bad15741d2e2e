// Reports what the system-information helpers see in this process, for
// tests that must look from another Windows version, prefix or folder.
// Writes key=value lines (UTF-8) to the file of /out:PATH. Switches, in order:
//   /out:PATH            where the report goes (required)
//   /standarduser        answer rights tests as a standard user would
//   /versioninfo:FILE    report FILE's version resource
//   /loaddefault:NAME    load NAME the default way and report where from
//   /productname:CODE    report an installed product's name
//   /restart             really restart Windows (the prefix, under Wine)
#include <windows.h>

#include <cstdio>
#include <string>

#include "foundation/library_loader.h"
#include "foundation/restart.h"
#include "foundation/system_folders.h"
#include "foundation/ui_language.h"
#include "foundation/user_rights.h"
#include "foundation/version_info.h"
#include "foundation/windows_version.h"

namespace {

std::string report;

void put(const char* key, const stringx& value) {
  report += key;
  report += '=';
  report += lk::to_utf8(value);
  report += '\n';
}
void put(const char* key, unsigned long value) { put(key, stringx::formatted(L"%lu", value)); }

stringx module_path(HMODULE m) {
  wchar_t path[MAX_PATH] = L"";
  if (m) GetModuleFileNameW(m, path, MAX_PATH);
  return stringx(path);
}

lk::token_groups standard_user() {
  // BUILTIN\Users and Everyone, nothing administrative.
  static const unsigned char users[] = {1, 2, 0, 0, 0, 0, 0, 5, 32, 0, 0, 0, 0x21, 2, 0, 0};
  static const unsigned char everyone[] = {1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
  lk::token_groups g{lk::token_groups::read, {}};
  g.groups.push_back({std::vector<unsigned char>(users, users + sizeof users), SE_GROUP_ENABLED});
  g.groups.push_back({std::vector<unsigned char>(everyone, everyone + sizeof everyone), SE_GROUP_ENABLED});
  return g;
}

void system_facts() {
  lk::os_identity os = lk::os_version_flags();
  put("os_flag", os.flag);
  put("os_recognised", os.recognised ? 1 : 0);
  put("os_name", lk::os_name());
  put("platform", lk::os_platform_id());
  put("major", lk::os_major_version());
  put("minor", lk::os_minor_version());
  put("build", lk::os_build_number());
  put("sp", lk::os_service_pack_major());
  put("is_nt", lk::is_nt() ? 1 : 0);
  put("arch", lk::native_processor_architecture());
  put("is_64bit_os", lk::is_64bit_os() ? 1 : 0);
  put("is_wow64", lk::is_wow64() ? 1 : 0);
  put("windows", lk::windows_folder());
  put("system", lk::system_folder());
  put("syswow64", lk::syswow64_folder());
  put("sysnative", lk::sysnative_folder());
  put("temp", lk::user_temp_folder());
  put("ui_language", lk::system_ui_language());
  put("is_admin", lk::is_admin() ? 1 : 0);
  put("is_power_user", lk::is_power_user() ? 1 : 0);
  put("is_privileged", lk::is_privileged() ? 1 : 0);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  stringx out;
  for (int i = 1; i < argc; ++i) {
    stringx a(argv[i]);
    if (a.starts_with(L"/out:")) out = a.substr(5);
  }
  if (out.empty()) return 2;
  for (int i = 1; i < argc; ++i) {
    stringx a(argv[i]);
    if (a == L"/standarduser") {
      lk::set_token_groups_provider(standard_user);
    } else if (a.starts_with(L"/versioninfo:")) {
      lk::version_info v;
      put("version_loaded", v.load(a.substr(13)) ? 1 : 0);
      put("file_version_ms", v.dwFileVersionMS);
      put("version_module", module_path(lk::version_library().module()));
    } else if (a.starts_with(L"/loaddefault:")) {
      put("loaded_module", module_path(LoadLibraryW(a.substr(13).c_str())));
    } else if (a.starts_with(L"/productname:")) {
      put("product_name", lk::installed_product_name(a.substr(13)));
    } else if (a == L"/restart") {
      put("restart", lk::restart_windows());
    }
  }
  system_facts();
  HANDLE h = CreateFileW(out.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return 3;
  DWORD done = 0;
  WriteFile(h, report.data(), DWORD(report.size()), &done, nullptr);
  CloseHandle(h);
  return 0;
}

// The registry and file tests of a `condition` element, read from this
// machine: registry views by Bits, values as numbers or text, files found by
// path or on the machine search path, their dates and versions.
#include "foundation/scoped_handles.h"
#include "foundation/temp_names.h"
#include "prerequisites/condition_rules.h"
#include "prerequisites/prq_system.h"
#include "prerequisites/setup_prerequisite.h"

namespace {

// The machine-wide search path as the registry holds it; empty when it is
// not text.
stringx machine_search_path() {
  lk::scoped_registry_key key;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment", 0,
                    KEY_READ, key.receive()) != ERROR_SUCCESS)
    return stringx();
  DWORD kind = 0;
  stringx path = prq::read_value_text(key.get(), L"PATH", &kind);
  if (kind != REG_SZ && kind != REG_EXPAND_SZ) path.clear();
  return path;
}

// The first candidate that exists as a file, empty when none does. A path
// with a backslash is the only candidate; a bare name is looked for in the
// current folder, then in each folder of the machine-wide search path
// (references expanded, empty entries skipped). The process's own PATH and
// the user's are deliberately not used.
stringx existing_file(const stringx& path) {
  if (path.find(L'\\') >= 0) return prq::is_existing_file(path) ? path : stringx();
  wchar_t current[MAX_PATH + 1] = {};
  DWORD n = GetCurrentDirectoryW(MAX_PATH + 1, current);
  if (n > 0 && n <= MAX_PATH) {
    stringx candidate(current);
    if (prq::is_existing_file(candidate.append_path(path.c_str()))) return candidate;
  }
  // The entries are cut off in place at their semicolons.
  stringx folders = machine_search_path();
  for (wchar_t* entry = &folders[0];;) {
    wchar_t* end = entry;
    while (*end && *end != L';') ++end;
    bool last = *end == L'\0';
    *end = L'\0';
    if (*entry) {
      stringx candidate = prq::expand_environment(entry);
      if (!candidate.empty() && prq::is_existing_file(candidate.append_path(path.c_str()))) return candidate;
    }
    if (last) return stringx();
    entry = end + 1;
  }
}

// A module loaded in this process is read through a temporary copy, as long
// as the copy stays small.
prq::halves version_of(const stringx& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  // The limit is 15 MB (15 * 1024 * 1024 bytes), and a file of exactly that size already counts as
  // too large. If the attributes cannot be read, the file is not copied either.
  bool small = GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) && data.nFileSizeHigh == 0 &&
               data.nFileSizeLow < 0xF00000u;
  if (!small || !GetModuleHandleW(path.c_str())) return prq::file_version(path);
  stringx copy = lk::make_temp_name(true, L"", L"");
  // Without a copy the version is still read, straight from the original.
  if (copy.empty() || !CopyFileW(path.c_str(), copy.c_str(), FALSE)) return prq::file_version(path);
  prq::halves v = prq::file_version(copy);
  // CopyFileW carries the read-only attribute over, and DeleteFileW refuses a read-only file, so
  // the attribute is cleared first.
  SetFileAttributesW(copy.c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileW(copy.c_str());
  return v;
}

}  // namespace

bool CSetupPreRequisite::evaluate_condition(std::uint32_t type, std::uint32_t comparison, const stringx& path,
                                            const stringx& file_name, const stringx& return_value,
                                            std::uint32_t bits) {
  switch (type) {
    case prq::type_registry_key:
    case prq::type_registry_value:
    case prq::type_registry_version:
      return registry_test(type, comparison, path, file_name, return_value, bits);
    case prq::type_file_exists:
    case prq::type_file_date:
    case prq::type_file_version:
      return file_test(type, comparison, path, file_name, return_value);
    default:
      // An unknown type counts as met, so it does not keep the prerequisite from being scheduled.
      return true;
  }
}

bool CSetupPreRequisite::registry_test(std::uint32_t type, std::uint32_t comparison, const stringx& path,
                                       const stringx& value_name, const stringx& return_value,
                                       std::uint32_t bits) const {
  REGSAM view = prq::registry_view(bits, facts_.is_64bit());
  lk::stringx_exact root_name;
  stringx subkey;
  if (!prq::split_registry_path(path, root_name, subkey)) return false;
  HKEY root = root_key(root_name.c_str(), root_name.size());
  if (!root) return false;
  lk::scoped_registry_key key;
  if (RegOpenKeyExW(root, subkey.c_str(), 0, KEY_READ | view, key.receive()) != ERROR_SUCCESS)
    return prq::registry_missing_result(type, comparison);
  if (type == prq::type_registry_key) return prq::registry_key_result(comparison);

  DWORD kind = 0, number = 0, size = sizeof number;
  LONG rc = RegQueryValueExW(key.get(), value_name.c_str(), nullptr, &kind, reinterpret_cast<BYTE*>(&number), &size);
  if (rc == ERROR_FILE_NOT_FOUND) return prq::registry_missing_result(type, comparison);
  if (rc == ERROR_SUCCESS && kind == REG_DWORD && size == sizeof number)
    return prq::registry_dword_result(comparison, number, prq::number(return_value));
  stringx text = prq::read_registry_text(root, subkey.c_str(), value_name.c_str(), KEY_READ | view);
  return prq::registry_text_result(type, comparison, text, return_value);
}

bool CSetupPreRequisite::file_test(std::uint32_t type, std::uint32_t comparison, const stringx& path,
                                   const stringx& file_name, const stringx& return_value) const {
  // Restored when the test ends, whatever the "64" variables switched off.
  fs_redirection_switch redirection;
  stringx full = expand_path_variable(stringx(path).append_path(file_name.c_str()), redirection);
  stringx file = existing_file(full);
  if (file.empty()) return prq::file_missing_result(comparison);
  if (type == prq::type_file_exists) return prq::file_exists_result(comparison);
  if (type == prq::type_file_date) {
    prq::halves date;
    // A date that cannot be read is never compared: the file counts as missing.
    if (!prq::local_file_date(file, date)) return prq::file_missing_result(comparison);
    return prq::file_date_result(comparison, date, prq::parse_file_date(return_value));
  }
  return prq::file_version_result(comparison, version_of(file), prq::parse_version(return_value));
}

// Temporary folders and names: "{UUID}" folders and GetTempFileName names
// that are checked to be free before they are handed out.
#include "foundation/temp_names.h"

#include <windows.h>
#include <rpc.h>

#include "foundation/file_system.h"
#include "foundation/kernel_wrappers.h"
#include "foundation/os_error.h"
#include "foundation/private_folder_security.h"

namespace lk {
namespace {

stringx user_temp_path() {
  wchar_t buffer[MAX_PATH + 1];
  DWORD n = GetTempPathW(MAX_PATH + 1, buffer);
  if (n == 0 || n > MAX_PATH) return stringx();
  return stringx(buffer, n);
}

// Replaces the extension of the name's last component, or drops its first
// ".tmp" when no extension is wanted. Only the file name is touched: a
// ".tmp" inside a folder name stays.
stringx apply_extension(const stringx& name, const stringx& extension) {
  if (!extension.empty()) return name.change_extension(extension.c_str());
  int name_start = name.rfind(L'\\') + 1;
  int tmp = name.find(L".tmp", name_start);
  if (tmp < 0) return name;
  return stringx(name).erase(tmp, 4);
}

// Candidate i: a GetTempFileName name or a "{UUID}" folder name.
stringx candidate_name(bool use_temp_file_name, const stringx& folder, unsigned i) {
  if (!use_temp_file_name) {
    stringx uuid = new_uuid_text();
    return uuid.empty() ? uuid : stringx::formatted(L"%s{%s}", folder.c_str(), uuid.c_str());
  }
  wchar_t buffer[MAX_PATH + 1];
  if (!GetTempFileNameW(folder.c_str(), L"_lk", i, buffer)) return stringx();
  // For 0 the system made an empty file to reserve the name; only the name
  // is wanted.
  if (i == 0) delete_file(buffer);
  return stringx(buffer);
}

}  // namespace

stringx new_uuid_text() {
  UUID id;
  RPC_STATUS status = UuidCreate(&id);
  if (status != RPC_S_OK && status != RPC_S_UUID_LOCAL_ONLY) return stringx();
  return stringx::formatted(L"%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", (unsigned long)id.Data1,
                            unsigned(id.Data2), unsigned(id.Data3), id.Data4[0], id.Data4[1], id.Data4[2],
                            id.Data4[3], id.Data4[4], id.Data4[5], id.Data4[6], id.Data4[7]);
}

stringx create_private_temp_folder() {
  last_os_error = 0;
  private_folder_security security;
  stringx path = user_temp_path();
  stringx uuid = new_uuid_text();
  if (!security.build() || path.empty() || uuid.empty()) {
    last_os_error = std::int32_t(GetLastError() ? GetLastError() : ERROR_INVALID_FUNCTION);
    return stringx();
  }
  path.add_backslash();
  path = stringx::formatted(L"%s{%s}", path.c_str(), uuid.c_str());
  if (!create_directory(path.c_str(), security.attributes())) {
    last_os_error = std::int32_t(GetLastError());
    return stringx();
  }
  return path.add_backslash();
}

stringx make_temp_name(bool use_temp_file_name, const stringx& extension, const stringx& folder) {
  last_os_error = 0;
  stringx base = folder.empty() ? user_temp_path() : folder;
  if (base.empty()) {
    last_os_error = std::int32_t(GetLastError() ? GetLastError() : ERROR_PATH_NOT_FOUND);
    return stringx();
  }
  base.add_backslash();
  if (!create_directory_tree(base)) return stringx();

  // GetTempFileName uses the low 16 bits of i, so 65536 names are all there is.
  for (unsigned i = 0; i <= 0xFFFF; ++i) {
    stringx name = candidate_name(use_temp_file_name, base, i);
    if (name.empty()) {
      last_os_error = std::int32_t(GetLastError() ? GetLastError() : ERROR_INVALID_FUNCTION);
      return stringx();
    }
    name = apply_extension(name, extension);
    if (!use_temp_file_name) name.add_backslash();
    if (path_exists(name, exists_as_file | exists_as_folder)) continue;
    if (last_os_error != ERROR_FILE_NOT_FOUND && last_os_error != ERROR_PATH_NOT_FOUND) return stringx();
    last_os_error = 0;
    if (!use_temp_file_name && !create_directory_tree(name)) return stringx();
    return name;
  }
  last_os_error = ERROR_FILE_EXISTS;
  return stringx();
}

}  // namespace lk

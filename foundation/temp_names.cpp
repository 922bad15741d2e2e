// Temporary folders and names. The private folder's access list is built
// from well-known SIDs so that it reads the same on every language of Windows.
#include "foundation/temp_names.h"

#include <windows.h>
#include <rpc.h>

#include <vector>

#include "foundation/file_system.h"
#include "foundation/kernel_wrappers.h"
#include "foundation/os_error.h"

namespace lk {
namespace {

constexpr DWORD users_rights = 0x001200A9;           // read and execute
constexpr DWORD administrators_rights = 0x001F01FF;  // full control
constexpr BYTE inherit_everywhere = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;

stringx user_temp_path() {
  wchar_t buffer[MAX_PATH + 1];
  DWORD n = GetTempPathW(MAX_PATH + 1, buffer);
  if (n == 0 || n > MAX_PATH) return stringx();
  return stringx(buffer, n);
}

// The access list of the private folder, in one self-owned block.
class private_folder_security {
 public:
  bool build() {
    BYTE users[SECURITY_MAX_SID_SIZE], admins[SECURITY_MAX_SID_SIZE];
    DWORD users_size = sizeof(users), admins_size = sizeof(admins);
    if (!CreateWellKnownSid(WinBuiltinUsersSid, nullptr, users, &users_size) ||
        !CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, admins, &admins_size))
      return false;
    DWORD acl_size = sizeof(ACL) + 2 * (sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD)) + users_size + admins_size;
    acl_.resize(acl_size);
    ACL* acl = reinterpret_cast<ACL*>(acl_.data());
    if (!InitializeAcl(acl, acl_size, ACL_REVISION) ||
        !AddAccessAllowedAceEx(acl, ACL_REVISION, inherit_everywhere, users_rights, users) ||
        !AddAccessAllowedAceEx(acl, ACL_REVISION, inherit_everywhere, administrators_rights, admins) ||
        !InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) ||
        !SetSecurityDescriptorDacl(&descriptor_, TRUE, acl, FALSE))
      return false;
    attributes_.nLength = sizeof(attributes_);
    attributes_.lpSecurityDescriptor = &descriptor_;
    attributes_.bInheritHandle = FALSE;
    return true;
  }
  SECURITY_ATTRIBUTES* attributes() { return &attributes_; }

 private:
  std::vector<BYTE> acl_;
  SECURITY_DESCRIPTOR descriptor_ = {};
  SECURITY_ATTRIBUTES attributes_ = {};
};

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
    return uuid.empty() ? uuid : folder + L"{" + uuid + L"}";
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
  path += L"{" + uuid + L"}";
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

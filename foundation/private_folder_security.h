// The access list of the launcher's private temporary folder: Administrators
// full control, Users read and execute, both inherited by every file and
// folder inside. Built from well-known SIDs, so it reads the same on every
// language of Windows.
#pragma once
#include <windows.h>

#include <vector>

namespace lk {

constexpr DWORD private_folder_users_rights = 0x001200A9;           // read and execute
constexpr DWORD private_folder_administrators_rights = 0x001F01FF;  // full control

class private_folder_security {
 public:
  private_folder_security() = default;
  // The descriptor points into the object itself.
  private_folder_security(const private_folder_security&) = delete;
  private_folder_security& operator=(const private_folder_security&) = delete;
  // False, with the thread's last error, when the list cannot be built.
  bool build();
  // Security attributes without handle inheritance; valid after build().
  SECURITY_ATTRIBUTES* attributes() { return &attributes_; }

 private:
  std::vector<BYTE> acl_;
  SECURITY_DESCRIPTOR descriptor_ = {};
  SECURITY_ATTRIBUTES attributes_ = {};
};

}  // namespace lk

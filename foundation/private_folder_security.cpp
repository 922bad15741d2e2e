// Builds the private folder's security descriptor (one self-owned block).
#include "foundation/private_folder_security.h"

namespace lk {
namespace {
// Copies two well-known SIDs into an access list held in acl_, then links list, descriptor and
// attributes by raw pointers, so the object must outlive any use of the attributes.
constexpr BYTE inherit_everywhere = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;
}

bool private_folder_security::build() {
  BYTE users[SECURITY_MAX_SID_SIZE], admins[SECURITY_MAX_SID_SIZE];
  DWORD users_size = sizeof(users), admins_size = sizeof(admins);
  if (!CreateWellKnownSid(WinBuiltinUsersSid, nullptr, users, &users_size) ||
      !CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, admins, &admins_size))
    return false;
  // Each ACCESS_ALLOWED_ACE ends in a DWORD that is already the start of its SID, so that DWORD is
  // subtracted before the SID sizes are added: 8 + 2 * (12 - 4) + 16 + 16 = 56 bytes.
  DWORD acl_size = sizeof(ACL) + 2 * (sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD)) + users_size + admins_size;
  acl_.resize(acl_size);
  ACL* acl = reinterpret_cast<ACL*>(acl_.data());
  if (!InitializeAcl(acl, acl_size, ACL_REVISION) ||
      !AddAccessAllowedAceEx(acl, ACL_REVISION, inherit_everywhere, private_folder_users_rights, users) ||
      !AddAccessAllowedAceEx(acl, ACL_REVISION, inherit_everywhere, private_folder_administrators_rights, admins) ||
      !InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) ||
      !SetSecurityDescriptorDacl(&descriptor_, TRUE, acl, FALSE))
    return false;
  attributes_.nLength = sizeof(attributes_);
  attributes_.lpSecurityDescriptor = &descriptor_;
  attributes_.bInheritHandle = FALSE;
  return true;
}

}  // namespace lk

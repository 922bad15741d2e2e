// Whether the user holds administrative rights: membership of
// Administrators or Power Users as the user's token states it, with groups
// that User Account Control filtered (deny-only) not counting.
#pragma once
#include <vector>

namespace lk {

// Windows 9x knows no rights: every test is true there.
bool is_admin();
bool is_power_user();
bool is_privileged();  // is_admin() || is_power_user()

// The groups of the user's token, as the rights tests see them.
struct token_group {
  std::vector<unsigned char> sid;  // binary SID
  unsigned long attributes;        // SE_GROUP_* flags
};
struct token_groups {
  enum status_t {
    read,             // groups holds the token's groups
    not_implemented,  // the system has no tokens (ERROR_CALL_NOT_IMPLEMENTED)
    failed            // the token could not be opened or read
  } status;
  std::vector<token_group> groups;
};

// The real source: the thread's token, or the process token when the
// thread has none.
token_groups current_token_groups();

// The seam for the user's rights. Wine always runs its programs as an
// administrator, so tests that need a standard user or a filtered
// administrator install their own provider here. Null restores the real
// token; the previous provider is returned.
typedef token_groups (*token_groups_provider)();
token_groups_provider set_token_groups_provider(token_groups_provider provider);

}  // namespace lk

// Rights tests on the user's token groups.
#include "foundation/user_rights.h"

#include <windows.h>

#include "foundation/scoped_handles.h"

namespace lk {

namespace {

// Answers rights questions by looking for a built-in group's SID among the token's groups. The
// tests take the groups from the provider when one is set, else from current_token_groups, and
// keep no result between calls.
token_groups_provider provider = nullptr;

bool open_token(scoped_kernel_handle& token) {
  if (OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, token.receive())) return true;
  // Only a thread without a token falls back to the process token; after another error, the
  // process's rights could wrongly stand in for an impersonated user's.
  if (GetLastError() != ERROR_NO_TOKEN) return false;
  return OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.receive()) != 0;
}

// BUILTIN\<rid>: S-1-5-32-<rid>.
bool holds_builtin_group(DWORD rid) {
  if (GetVersion() & 0x80000000u) return true;  // Windows 9x
  token_groups groups = provider ? provider() : current_token_groups();
  if (groups.status == token_groups::not_implemented) return true;
  if (groups.status != token_groups::read) return false;

  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  scoped_allocated_sid wanted;
  // Two subauthorities, 32 and rid: Administrators is S-1-5-32-544.
  if (!AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, rid, 0, 0, 0, 0, 0, 0, wanted.receive()))
    return false;
  bool found = false;
  for (const token_group& g : groups.groups) {
    if (g.sid.empty() || !IsValidSid(PSID(g.sid.data()))) continue;
    // A filtered administrator's token still lists Administrators, but as deny-only, so a matching
    // SID alone is not enough.
    if (EqualSid(PSID(g.sid.data()), wanted.get()) && !(g.attributes & SE_GROUP_USE_FOR_DENY_ONLY)) {
      found = true;
      break;
    }
  }
  return found;
}

}  // namespace

token_groups current_token_groups() {
  token_groups result{token_groups::failed, {}};
  scoped_kernel_handle token;
  if (!open_token(token)) {
    if (GetLastError() == ERROR_CALL_NOT_IMPLEMENTED) result.status = token_groups::not_implemented;
    return result;
  }
  DWORD size = 0;
  GetTokenInformation(token.get(), TokenGroups, nullptr, 0, &size);
  if (size == 0) return result;
  std::vector<unsigned char> buf(size);
  if (!GetTokenInformation(token.get(), TokenGroups, buf.data(), size, &size)) return result;
  const auto* groups = reinterpret_cast<const TOKEN_GROUPS*>(buf.data());
  result.groups = std::vector<token_group>(groups->GroupCount);
  for (DWORD i = 0; i < groups->GroupCount; ++i) {
    PSID sid = groups->Groups[i].Sid;
    const auto* bytes = static_cast<const unsigned char*>(sid);
    result.groups[i].sid.assign(bytes, bytes + GetLengthSid(sid));
    result.groups[i].attributes = groups->Groups[i].Attributes;
  }
  result.status = token_groups::read;
  return result;
}

token_groups_provider set_token_groups_provider(token_groups_provider p) {
  token_groups_provider old = provider;
  provider = p;
  return old;
}

bool is_admin() { return holds_builtin_group(DOMAIN_ALIAS_RID_ADMINS); }
bool is_power_user() { return holds_builtin_group(DOMAIN_ALIAS_RID_POWER_USERS); }
bool is_privileged() { return is_admin() || is_power_user(); }

}  // namespace lk

#include "foundation/user_rights.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "tests/unit/foundation/sysinfo_support.h"

namespace {

std::vector<unsigned char> builtin_sid(DWORD rid) {
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  PSID sid = nullptr;
  AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, rid, 0, 0, 0, 0, 0, 0, &sid);
  const auto* bytes = static_cast<const unsigned char*>(sid);
  std::vector<unsigned char> out(bytes, bytes + GetLengthSid(sid));
  FreeSid(sid);
  return out;
}

// The token that the seam hands to the rights tests.
lk::token_groups seam_groups;
lk::token_groups from_seam() { return seam_groups; }

class with_token_groups {
 public:
  explicit with_token_groups(const lk::token_groups& groups) {
    seam_groups = groups;
    old_ = lk::set_token_groups_provider(from_seam);
  }
  ~with_token_groups() { lk::set_token_groups_provider(old_); }

 private:
  lk::token_groups_provider old_;
};

TEST(UserRightsTest, WineRunsUsAsAnAdministrator) {
  lk::token_groups real = lk::current_token_groups();
  ASSERT_EQ(real.status, lk::token_groups::read);
  EXPECT_TRUE(lk::is_admin());
  EXPECT_TRUE(lk::is_privileged());
}

TEST(UserRightsTest, RightsFollowTheTokensGroups) {
  const DWORD enabled = SE_GROUP_ENABLED | SE_GROUP_ENABLED_BY_DEFAULT | SE_GROUP_MANDATORY;
  const std::vector<unsigned char> users = builtin_sid(DOMAIN_ALIAS_RID_USERS);
  const std::vector<unsigned char> admins = builtin_sid(DOMAIN_ALIAS_RID_ADMINS);
  const std::vector<unsigned char> power = builtin_sid(DOMAIN_ALIAS_RID_POWER_USERS);
  struct rights_case {
    const char* who;
    lk::token_groups groups;
    bool admin, power_user;
  };
  const rights_case cases[] = {
      {"standard user", {lk::token_groups::read, {{users, enabled}}}, false, false},
      {"administrator", {lk::token_groups::read, {{users, enabled}, {admins, enabled}}}, true, false},
      // User Account Control keeps the group for denying only.
      {"filtered administrator", {lk::token_groups::read, {{users, enabled}, {admins, SE_GROUP_USE_FOR_DENY_ONLY}}},
       false, false},
      {"power user", {lk::token_groups::read, {{users, enabled}, {power, enabled}}}, false, true},
      {"no tokens on this system", {lk::token_groups::not_implemented, {}}, true, true},
      {"token unreadable", {lk::token_groups::failed, {}}, false, false},
      {"broken SID", {lk::token_groups::read, {{std::vector<unsigned char>(3, 1), enabled}}}, false, false},
  };
  for (const rights_case& c : cases) {
    with_token_groups seam(c.groups);
    EXPECT_EQ(lk::is_admin(), c.admin) << c.who;
    EXPECT_EQ(lk::is_power_user(), c.power_user) << c.who;
    EXPECT_EQ(lk::is_privileged(), c.admin || c.power_user) << c.who;
  }
  EXPECT_TRUE(lk::is_admin()) << "the real token is back";
}

// A thread that impersonates a token with Administrators disabled is
// answered from that token, not from the process's.
TEST(UserRightsTest, ThreadTokenWithAdministratorsDenyOnlyIsNoAdministrator) {
  HANDLE process_token = nullptr;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_ALL_ACCESS, &process_token));
  std::vector<unsigned char> admins = builtin_sid(DOMAIN_ALIAS_RID_ADMINS);
  SID_AND_ATTRIBUTES disable = {PSID(admins.data()), 0};
  HANDLE restricted = nullptr, impersonation = nullptr;
  ASSERT_TRUE(CreateRestrictedToken(process_token, 0, 1, &disable, 0, nullptr, 0, nullptr, &restricted));
  ASSERT_TRUE(DuplicateTokenEx(restricted, TOKEN_ALL_ACCESS, nullptr, SecurityImpersonation, TokenImpersonation,
                               &impersonation));
  ASSERT_TRUE(SetThreadToken(nullptr, impersonation));
  bool admin = lk::is_admin();
  RevertToSelf();
  CloseHandle(impersonation);
  CloseHandle(restricted);
  CloseHandle(process_token);
  EXPECT_FALSE(admin);
  EXPECT_TRUE(lk::is_admin()) << "back to the process token";
}

// Windows 9x has no rights to check; the answer there is always yes.
TEST(UserRightsTest, Windows9xCountsEveryUserAsPrivileged) {
  sysinfo_test::report nt = sysinfo_test::run_probe(L"/standarduser");
  EXPECT_EQ(nt["is_admin"], "0");
  EXPECT_EQ(nt["is_privileged"], "0");
  sysinfo_test::wine_version_for version(L"lkprobe.exe", L"win98");
  sysinfo_test::report r9x = sysinfo_test::run_probe(L"/standarduser");
  EXPECT_EQ(r9x["is_admin"], "1");
  EXPECT_EQ(r9x["is_power_user"], "1");
}

}  // namespace

/*
 * Checks what lk::restart_windows asks for without restarting the machine. The fixture installs
 * record_restart as the restart action, which notes its arguments in the shared request object and
 * answers as request.accept says; SetUp resets that object and TearDown puts the former action
 * back. The shutdown privilege is not faked: it is read from the process token.
 */
#include "foundation/restart.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

struct restart_request {
  int calls = 0;
  unsigned flags = 0;
  unsigned long reason = 0;
  bool accept = true;
} request;

int record_restart(unsigned flags, unsigned long reason) {
  ++request.calls;
  request.flags = flags;
  request.reason = reason;
  // The error is set before returning 0, since restart_windows is expected to hand this code to
  // its caller.
  if (!request.accept) SetLastError(ERROR_ACCESS_DENIED);
  return request.accept;
}

bool shutdown_privilege_enabled() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  LUID luid;
  LookupPrivilegeValueW(nullptr, L"SeShutdownPrivilege", &luid);
  DWORD size = 0;
  // The first call has no buffer and only yields the size needed; the second fills the buffer.
  GetTokenInformation(token, TokenPrivileges, nullptr, 0, &size);
  std::vector<unsigned char> buf(size);
  bool enabled = false;
  if (GetTokenInformation(token, TokenPrivileges, buf.data(), size, &size)) {
    const auto* p = reinterpret_cast<const TOKEN_PRIVILEGES*>(buf.data());
    for (DWORD i = 0; i < p->PrivilegeCount; ++i)
      if (p->Privileges[i].Luid.LowPart == luid.LowPart && p->Privileges[i].Luid.HighPart == luid.HighPart)
        enabled = (p->Privileges[i].Attributes & SE_PRIVILEGE_ENABLED) != 0;
  }
  CloseHandle(token);
  return enabled;
}

class RestartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    request = restart_request();
    old_ = lk::set_restart_action(record_restart);
  }
  void TearDown() override { lk::set_restart_action(old_); }
  lk::restart_action old_ = nullptr;
};

TEST_F(RestartTest, AsksForARebootWithTheShutdownPrivilegeEnabled) {
  EXPECT_EQ(lk::restart_windows(), 0u);
  EXPECT_EQ(request.calls, 1);
  EXPECT_EQ(request.flags, unsigned(EWX_REBOOT));
  EXPECT_EQ(request.reason, 0xFFFFu);
  EXPECT_TRUE(shutdown_privilege_enabled()) << "set in the real process token";
}

TEST_F(RestartTest, RefusedRestartReportsTheError) {
  request.accept = false;
  EXPECT_EQ(lk::restart_windows(), static_cast<unsigned long>(ERROR_ACCESS_DENIED));
}

}  // namespace

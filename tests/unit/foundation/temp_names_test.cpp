#include "foundation/temp_names.h"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include "foundation/os_error.h"
#include "foundation/private_folder_security.h"
#include "tests/unit/foundation/fs_test_folder.h"
#include "tests/unit/foundation/test_text.h"

namespace {

bool is_braced_upper_uuid(const stringx& name) {
  if (name.length() != 38 || name[0] != L'{' || name[37] != L'}') return false;
  for (int i = 1; i < 37; ++i) {
    wchar_t c = name[i];
    bool dash = i == 9 || i == 14 || i == 19 || i == 24;
    if (dash ? c != L'-' : !((c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'F'))) return false;
  }
  return true;
}

int entries_in(const stringx& folder) {
  WIN32_FIND_DATAW found;
  HANDLE h = FindFirstFileW((folder + L"*").c_str(), &found);
  int n = 0;
  if (h == INVALID_HANDLE_VALUE) return 0;
  do {
    if (stringx(found.cFileName) != L"." && stringx(found.cFileName) != L"..") ++n;
  } while (FindNextFileW(h, &found));
  FindClose(h);
  return n;
}

stringx user_temp() {
  wchar_t buffer[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, buffer);
  return stringx(buffer);
}

TEST(MakeTempNameTest, FileNamesAreFreeAndLeaveNothingBehind) {
  fs_test_folder dir;
  stringx plain = lk::make_temp_name(true, L"", dir.path());
  EXPECT_TRUE(plain.starts_with(dir.path().c_str())) << u8(plain);
  EXPECT_TRUE(plain.path_file_name().starts_with(L"_lk")) << u8(plain);
  EXPECT_FALSE(plain.contains(L".tmp")) << u8(plain);
  EXPECT_EQ(lk::last_os_error, 0);

  stringx dat = lk::make_temp_name(true, L"dat", dir.path());
  EXPECT_TRUE(dat.ends_with(L".dat")) << u8(dat);
  EXPECT_TRUE(dat.path_file_name().starts_with(L"_lk")) << u8(dat);
  EXPECT_EQ(entries_in(dir.path()), 0) << "the reserved .tmp files are deleted";

  // ".tmp" in a folder name is not the file's extension.
  stringx odd_folder = dir / L"x.tmp";
  stringx inside = lk::make_temp_name(true, L"", odd_folder);
  EXPECT_TRUE(inside.starts_with((odd_folder + L"\\_lk").c_str())) << u8(inside);
  EXPECT_TRUE(fs_test_folder::is_folder(odd_folder)) << "a missing folder is created";
}

TEST(MakeTempNameTest, FolderNamesAreCreatedUuidFolders) {
  fs_test_folder dir;
  stringx folder = lk::make_temp_name(false, L"", dir / L"nested\\deeper");
  ASSERT_FALSE(folder.empty()) << lk::last_os_error;
  EXPECT_TRUE(folder.ends_with(L"}\\")) << u8(folder);
  EXPECT_TRUE(is_braced_upper_uuid(stringx(folder).remove_backslash().path_file_name())) << u8(folder);
  EXPECT_TRUE(fs_test_folder::is_folder(folder));
  EXPECT_NE(lk::make_temp_name(false, L"", dir / L"nested\\deeper"), folder);

  stringx in_temp = lk::make_temp_name(false, L"", L"");
  EXPECT_TRUE(in_temp.starts_with(user_temp().c_str())) << u8(in_temp);
  EXPECT_TRUE(fs_test_folder::is_folder(in_temp));
  RemoveDirectoryW(in_temp.c_str());
}

TEST(MakeTempNameTest, UnusableFoldersGiveAnEmptyName) {
  fs_test_folder dir;
  fs_test_folder::write(dir / L"file", "x");
  for (const stringx& folder : {dir / L"a<b", stringx(L"Q:\\nowhere"), dir / L"file"}) {
    for (bool file_name : {true, false}) {
      EXPECT_EQ(lk::make_temp_name(file_name, L"", folder), L"") << u8(folder);
      EXPECT_NE(lk::last_os_error, 0) << u8(folder);
    }
  }
}

// The access list of a file or folder, read back through the security API.
struct read_back_dacl {
  explicit read_back_dacl(const stringx& path) {
    result = GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                                   nullptr, &descriptor);
  }
  ~read_back_dacl() { LocalFree(descriptor); }
  DWORD result;
  ACL* dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
};

struct well_known_sid {
  explicit well_known_sid(WELL_KNOWN_SID_TYPE type) {
    DWORD size = sizeof(bytes);
    CreateWellKnownSid(type, nullptr, bytes, &size);
  }
  PSID get() { return bytes; }
  BYTE bytes[SECURITY_MAX_SID_SIZE];
};

std::string sid_text(PSID sid) {
  wchar_t* text = nullptr;
  ConvertSidToStringSidW(sid, &text);
  std::string out = text ? u8(text) : "?";
  LocalFree(text);
  return out;
}

const DWORD kWriteRights = FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | FILE_WRITE_ATTRIBUTES | FILE_WRITE_EA |
                           FILE_DELETE_CHILD | DELETE | WRITE_DAC | WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;

TEST(PrivateTempFolderTest, AccessListHasTheTwoInheritedEntries) {
  lk::private_folder_security security;
  ASSERT_TRUE(security.build()) << GetLastError();
  SECURITY_ATTRIBUTES* attributes = security.attributes();
  EXPECT_EQ(attributes->nLength, sizeof(SECURITY_ATTRIBUTES));
  EXPECT_FALSE(attributes->bInheritHandle);
  BOOL present = FALSE, defaulted = TRUE;
  ACL* dacl = nullptr;
  ASSERT_TRUE(GetSecurityDescriptorDacl(attributes->lpSecurityDescriptor, &present, &dacl, &defaulted));
  ASSERT_TRUE(present);
  ASSERT_NE(dacl, nullptr);
  ASSERT_EQ(dacl->AceCount, 2);

  well_known_sid users(WinBuiltinUsersSid), admins(WinBuiltinAdministratorsSid);
  const struct { PSID sid; DWORD mask; } expected[] = {{users.get(), 0x001200A9}, {admins.get(), 0x001F01FF}};
  for (DWORD i = 0; i < 2; ++i) {
    ACCESS_ALLOWED_ACE* ace = nullptr;
    ASSERT_TRUE(GetAce(dacl, i, reinterpret_cast<void**>(&ace)));
    EXPECT_EQ(ace->Header.AceType, ACCESS_ALLOWED_ACE_TYPE) << i;
    EXPECT_EQ(ace->Header.AceFlags, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE) << i;
    EXPECT_TRUE(EqualSid(&ace->SidStart, expected[i].sid)) << i << " " << sid_text(&ace->SidStart);
    EXPECT_EQ(ace->Mask, expected[i].mask) << i;
  }
  ACCESS_ALLOWED_ACE* users_ace = nullptr;
  GetAce(dacl, 0, reinterpret_cast<void**>(&users_ace));
  EXPECT_EQ(users_ace->Mask & kWriteRights, 0u) << "members of Users may neither add files nor change the folder";
}

TEST(PrivateTempFolderTest, FolderIsNewAndClosedToOtherUsers) {
  stringx folder = lk::create_private_temp_folder();
  ASSERT_FALSE(folder.empty()) << lk::last_os_error;
  EXPECT_EQ(lk::last_os_error, 0);
  EXPECT_TRUE(folder.starts_with(user_temp().c_str())) << u8(folder);
  EXPECT_TRUE(is_braced_upper_uuid(stringx(folder).remove_backslash().path_file_name())) << u8(folder);
  EXPECT_TRUE(folder.ends_with(L"\\"));
  EXPECT_TRUE(fs_test_folder::is_folder(folder));

  // Read back as the system stores it. Windows keeps the two entries; Wine
  // keeps only what the folder's Unix mode can say (owner, SYSTEM, and
  // Everyone for the "other" bits). Either way Everyone gets nothing and
  // Users may not write.
  {
    read_back_dacl acl(folder);
    ASSERT_EQ(acl.result, DWORD(ERROR_SUCCESS));
    ASSERT_NE(acl.dacl, nullptr);
    well_known_sid everyone(WinWorldSid), users(WinBuiltinUsersSid), authenticated(WinAuthenticatedUserSid);
    for (DWORD i = 0; i < acl.dacl->AceCount; ++i) {
      ACCESS_ALLOWED_ACE* ace = nullptr;
      ASSERT_TRUE(GetAce(acl.dacl, i, reinterpret_cast<void**>(&ace)));
      if (ace->Header.AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
      EXPECT_FALSE(EqualSid(&ace->SidStart, everyone.get())) << "Everyone has access " << std::hex << ace->Mask;
      for (PSID other : {users.get(), authenticated.get()}) {
        if (EqualSid(&ace->SidStart, other)) {
          EXPECT_EQ(ace->Mask & kWriteRights, 0u) << sid_text(other) << " may write";
        }
      }
    }
  }
  stringx second = lk::create_private_temp_folder();
  EXPECT_NE(second, folder) << "every call makes a new folder";
  RemoveDirectoryW(second.c_str());
  RemoveDirectoryW(folder.c_str());
}

}  // namespace

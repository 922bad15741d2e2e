/*
 * Checks the processing of a numbered list of file moves and deletes kept in the registry, by
 * writing real keys and files, running it and looking at what is left of both. A list is a Count
 * with pairs of sourceN and destN values, and a processed key must be gone afterwards, whatever it
 * held. pending_key keeps the list for the length of a scope. The key path is one fixed name under
 * the real registry roots, so these tests must not run at the same time as each other.
 */
#include "foundation/pending_operations.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "foundation/user_rights.h"
#include "tests/unit/foundation/scratch_folder.h"
#include "tests/unit/foundation/test_text.h"

namespace {

const wchar_t key_path[] = L"Software\\LarkspanPendingOperation";

// Writes the operation list the way the setup engine leaves it, under a
// given root, and removes whatever a test left behind.
class pending_key {
 public:
  // A leftover key is deleted first, so that values from an interrupted run cannot mix into the
  // new list.
  explicit pending_key(HKEY root) : root_(root) {
    RegDeleteTreeW(root_, key_path);
    RegCreateKeyExW(root_, key_path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr);
  }
  ~pending_key() {
    // The handle is normally still open when the code under test has deleted the key, so it must
    // be closed here in any case. Deleting the tree again then merely fails, and the result is
    // ignored.
    if (key_) RegCloseKey(key_);
    RegDeleteTreeW(root_, key_path);
  }
  void count(DWORD n) { RegSetValueExW(key_, L"Count", 0, REG_DWORD, reinterpret_cast<BYTE*>(&n), sizeof n); }
  // The size is in bytes and includes the terminating null, so "1" is stored as 4 bytes. Passing
  // another type plants a value that the reader has to refuse.
  void text(const wchar_t* name, const stringx& value, DWORD type = REG_SZ) {
    RegSetValueExW(key_, name, 0, type, reinterpret_cast<const BYTE*>(value.c_str()),
                   DWORD((value.size() + 1) * sizeof(wchar_t)));
  }
  void number(const wchar_t* name, DWORD value) {
    RegSetValueExW(key_, name, 0, REG_DWORD, reinterpret_cast<BYTE*>(&value), sizeof value);
  }
  // Opens the key afresh, because the open handle in key_ does not show whether the key is still
  // there.
  bool exists() const {
    HKEY k;
    if (RegOpenKeyExW(root_, key_path, 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
    RegCloseKey(k);
    return true;
  }

 private:
  HKEY root_;
  HKEY key_ = nullptr;
};

TEST(PendingOperationsTest, MovesAndDeletesThenRemovesTheKey) {
  scratch_folder root(L"pending");
  ASSERT_TRUE(scratch_folder::write_file(root / L"new.dll", "new"));
  ASSERT_TRUE(scratch_folder::write_file(root / L"old.dll", "old"));
  ASSERT_TRUE(scratch_folder::write_file(root / L"gone.tmp", "g"));
  pending_key key(HKEY_CURRENT_USER);
  key.count(2);
  key.text(L"source1", root / L"new.dll");
  key.text(L"dest1", root / L"old.dll");  // replaces the existing file
  key.text(L"source2", root / L"gone.tmp");
  key.text(L"dest2", L"");  // empty destination: delete the source

  EXPECT_EQ(lk::process_pending_operations(HKEY_CURRENT_USER), 0);
  EXPECT_EQ(scratch_folder::read_file(root / L"old.dll"), "new");
  EXPECT_FALSE(scratch_folder::exists(root / L"new.dll"));
  EXPECT_FALSE(scratch_folder::exists(root / L"gone.tmp"));
  EXPECT_FALSE(key.exists());
}

TEST(PendingOperationsTest, LastFailedMoveIsReportedAndTheRestIsDone) {
  scratch_folder root(L"pendingfail");
  ASSERT_TRUE(scratch_folder::write_file(root / L"b.txt", "b"));
  pending_key key(HKEY_CURRENT_USER);
  key.count(3);
  key.text(L"source1", root / L"missing.txt");
  key.text(L"dest1", root / L"x.txt");
  key.text(L"source2", root / L"b.txt");
  key.text(L"dest2", root / L"b2.txt");
  key.text(L"source3", root / L"also-missing.txt");  // deleting what is gone is no failure
  key.text(L"dest3", L"");

  // This is Win32 error 2, file not found, as an HRESULT: 0x80070000 plus 2. It comes from
  // operation 1, and operation 2 succeeding afterwards must not clear it.
  EXPECT_EQ(std::uint32_t(lk::process_pending_operations(HKEY_CURRENT_USER)), 0x80070002u);
  EXPECT_EQ(scratch_folder::read_file(root / L"b2.txt"), "b");
  EXPECT_FALSE(key.exists());
}

// Damaged lists: whatever cannot be read is skipped, what can is done, and
// the key goes in every case.
TEST(PendingOperationsTest, BadEntriesAreSkippedAndTheKeyStillGoes) {
  scratch_folder root(L"pendingbad");
  // Each case holds exactly one good operation, which moves a.txt to done.txt, among damaged ones.
  // The shared checks below rely on that, so a new case must keep to it.
  struct entry {
    const char* what;
    void (*write)(pending_key&, const scratch_folder&);
  };
  const entry cases[] = {
      {"Count 2, values only for operation 2",
       [](pending_key& k, const scratch_folder& r) {
         // Operation 1 has no values at all, and the gap must not end the work before operation 2.
         k.count(2);
         k.text(L"source2", r / L"a.txt");
         k.text(L"dest2", r / L"done.txt");
       }},
      {"Count larger than the values present",
       [](pending_key& k, const scratch_folder& r) {
         // Numbers 2 to 50 have no values, and their absence must not turn the result into a
         // failure.
         k.count(50);
         k.text(L"source1", r / L"a.txt");
         k.text(L"dest1", r / L"done.txt");
       }},
      {"Count of 0xFFFFFFFF",
       [](pending_key& k, const scratch_folder& r) {
         // Read as a signed number this count is -1, and stepping up to it unsigned takes over
         // four billion rounds. Operation 3 must be done all the same.
         k.count(0xFFFFFFFFu);
         k.text(L"source3", r / L"a.txt");
         k.text(L"dest3", r / L"done.txt");
       }},
      {"values of the wrong type beside a good operation",
       [](pending_key& k, const scratch_folder& r) {
         // Only operation 3 is whole. The other two also name a.txt as their source, so if the
         // numeric destination were taken for an empty one, or the multi-string source accepted,
         // a.txt would be gone before operation 3 and done.txt would not appear.
         k.count(3);
         k.number(L"dest1", 7);
         k.text(L"source1", r / L"a.txt");
         k.text(L"dest2", r / L"x.txt");
         k.text(L"source2", r / L"a.txt", REG_MULTI_SZ);
         k.text(L"source3", r / L"a.txt");
         k.text(L"dest3", r / L"done.txt");
       }},
      {"a value name longer than any path, before the operations",
       [](pending_key& k, const scratch_folder& r) {
         k.count(2);
         // If the values are enumerated by name, one that does not fit the name buffer must not
         // end the enumeration.
         k.text(stringx(300, L'a').c_str(), L"x");
         k.text(L"source2", r / L"a.txt");
         k.text(L"dest2", r / L"done.txt");
       }},
      {"a destination too long for its buffer",
       [](pending_key& k, const scratch_folder& r) {
         k.count(2);
         k.text(L"source1", r / L"a.txt");
         // Cutting this name short would move a.txt to the wrong place, and taking it for empty
         // would delete the file. Either way operation 2 would find nothing to move.
         k.text(L"dest1", r / stringx(300, L'x').c_str());
         k.text(L"source2", r / L"a.txt");
         k.text(L"dest2", r / L"done.txt");
       }},
  };
  for (const entry& c : cases) {
    SCOPED_TRACE(c.what);
    // Written anew for every case, since the case before has moved it away.
    ASSERT_TRUE(scratch_folder::write_file(root / L"a.txt", "a"));
    {
      pending_key key(HKEY_CURRENT_USER);
      c.write(key, root);
      EXPECT_EQ(lk::process_pending_operations(HKEY_CURRENT_USER), 0);
      EXPECT_FALSE(key.exists());
    }
    EXPECT_EQ(scratch_folder::read_file(root / L"done.txt"), "a");
    // Without this the next case could pass on the file that this one left.
    DeleteFileW((root / L"done.txt").c_str());
  }
}

TEST(PendingOperationsTest, CountOfTheWrongTypeMeansNoOperations) {
  scratch_folder root(L"pendingcount");
  ASSERT_TRUE(scratch_folder::write_file(root / L"a.txt", "a"));
  pending_key key(HKEY_CURRENT_USER);
  // The operation itself is well formed, so a.txt would be deleted if the text "1" were accepted
  // as a count.
  key.text(L"Count", L"1");
  key.text(L"source1", root / L"a.txt");
  key.text(L"dest1", L"");
  EXPECT_EQ(lk::process_pending_operations(HKEY_CURRENT_USER), 0);
  EXPECT_TRUE(scratch_folder::exists(root / L"a.txt"));
  EXPECT_FALSE(key.exists());
}

TEST(PendingOperationsTest, NoKeyIsNoWork) {
  RegDeleteTreeW(HKEY_CURRENT_USER, key_path);
  EXPECT_EQ(lk::process_pending_operations(HKEY_CURRENT_USER), 0);
}

// A standard user's token: member of Users only (Wine cannot run as one).
lk::token_groups standard_user_groups() {
  lk::token_groups groups{lk::token_groups::read, {}};
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  PSID users = nullptr;
  // Two sub-authorities are used, giving S-1-5-32-545, the built-in Users group; the zeros after
  // them are ignored.
  AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_USERS, 0, 0, 0, 0, 0, 0, &users);
  const unsigned char* bytes = static_cast<const unsigned char*>(users);
  // The bytes are copied into a vector, so the group stays valid after FreeSid releases the SID.
  groups.groups.push_back({std::vector<unsigned char>(bytes, bytes + GetLengthSid(users)), SE_GROUP_ENABLED});
  FreeSid(users);
  return groups;
}

// The list is taken from the machine's part of the registry for an
// administrator (Wine's own token) and from the user's part for a standard
// user; the other list is left alone.
TEST(PendingOperationsTest, RootFollowsTheUsersRights) {
  for (bool standard_user : {false, true}) {
    SCOPED_TRACE(standard_user ? "standard user" : "administrator");
    if (standard_user) lk::set_token_groups_provider(standard_user_groups);
    scratch_folder root(L"pendingroot");
    ASSERT_TRUE(scratch_folder::write_file(root / L"m.txt", "m"));
    ASSERT_TRUE(scratch_folder::write_file(root / L"u.txt", "u"));
    pending_key machine(HKEY_LOCAL_MACHINE);
    pending_key user(HKEY_CURRENT_USER);
    // Both lists ask for one delete, each of its own file, so the file that vanishes tells which
    // list was processed.
    machine.count(1);
    machine.text(L"source1", root / L"m.txt");
    machine.text(L"dest1", L"");
    user.count(1);
    user.text(L"source1", root / L"u.txt");
    user.text(L"dest1", L"");
    EXPECT_EQ(lk::process_pending_operations(), 0);
    // The provider is shared state that later tests would otherwise inherit, so it is reset
    // straight after the call.
    lk::set_token_groups_provider(nullptr);
    // As administrator, standard_user is false: m.txt and the machine key must be gone while u.txt
    // and the user key remain. For the standard user all four expectations turn round.
    EXPECT_EQ(scratch_folder::exists(root / L"m.txt"), standard_user);
    EXPECT_EQ(machine.exists(), standard_user);
    EXPECT_EQ(scratch_folder::exists(root / L"u.txt"), !standard_user);
    EXPECT_EQ(user.exists(), !standard_user);
  }
}

}  // namespace

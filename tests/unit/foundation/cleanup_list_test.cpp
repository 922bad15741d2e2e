#include "foundation/cleanup_list.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/foundation/scratch_folder.h"
#include "tests/unit/foundation/test_text.h"
#include "tests/unit/test_files.h"

namespace {

int waits = 0;
void count_wait(unsigned long ms) {
  ++waits;
  EXPECT_EQ(ms, 100u);
  Sleep(1);
}

// Counts the waits between attempts instead of sleeping 100 ms each.
class CleanupListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    waits = 0;
    lk::cleanup_list::set_retry_sleep_hook_for_testing(count_wait);
  }
  void TearDown() override { lk::cleanup_list::set_retry_sleep_hook_for_testing(nullptr); }
};

using test_files::hold_file;

const wchar_t session_manager[] = L"System\\CurrentControlSet\\Control\\Session Manager";

// The sources of the deletions waiting for the next restart ("\??\"
// dropped); with forget, those naming `path` are taken off the list again,
// so that the test prefix keeps no deletions of scratch files.
std::vector<stringx> restart_deletions(const stringx& forget = stringx()) {
  std::vector<stringx> sources;
  HKEY key;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, session_manager, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key) != ERROR_SUCCESS)
    return sources;
  DWORD bytes = 0;
  std::vector<wchar_t> data;
  if (RegQueryValueExW(key, L"PendingFileRenameOperations", nullptr, nullptr, nullptr, &bytes) == ERROR_SUCCESS) {
    data.resize(bytes / sizeof(wchar_t) + 2, 0);
    RegQueryValueExW(key, L"PendingFileRenameOperations", nullptr, nullptr, reinterpret_cast<BYTE*>(data.data()),
                     &bytes);
  }
  std::vector<wchar_t> kept;
  for (std::size_t i = 0; i < data.size() && data[i];) {
    stringx source(&data[i]);
    std::size_t next = i + source.size() + 1;
    stringx target(next < data.size() ? &data[next] : L"");
    std::size_t after = next + target.size() + 1;
    if (source.starts_with(L"\\??\\")) source.erase(0, 4);
    if (forget.empty() || !source.equals(forget)) {
      kept.insert(kept.end(), &data[i], &data[i] + (after - i));
      sources.push_back(source);
    }
    i = after;
  }
  if (!forget.empty()) {
    kept.push_back(0);
    RegSetValueExW(key, L"PendingFileRenameOperations", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(kept.data()),
                   DWORD(kept.size() * sizeof(wchar_t)));
  }
  RegCloseKey(key);
  return sources;
}

bool waits_for_restart(const stringx& path) {
  for (const stringx& s : restart_deletions())
    if (s.equals(path)) return true;
  return false;
}

TEST_F(CleanupListTest, RemovesFilesThenFoldersLastAddedFirst) {
  scratch_folder root(L"cleanup");
  stringx temp = root / L"tmp";
  stringx sub = root / L"tmp\\sub";
  ASSERT_TRUE(scratch_folder::make_folder(temp));
  ASSERT_TRUE(scratch_folder::make_folder(sub));
  ASSERT_TRUE(scratch_folder::write_file(root / L"tmp\\setup.ini", "a"));
  ASSERT_TRUE(scratch_folder::write_file(root / L"tmp\\sub\\x.prq", "b"));
  {
    lk::cleanup_list list;
    list.add_folder(temp);  // the parent first, as the launcher adds them
    list.add_folder(sub);
    list.add_file(root / L"tmp\\setup.ini");
    list.add_file(root / L"tmp\\sub\\x.prq");
  }  // destruction works the list off
  EXPECT_FALSE(scratch_folder::exists(temp));
  EXPECT_EQ(waits, 0) << "the parent would need retries if it went before its subfolder";
}

TEST_F(CleanupListTest, KeepFilesTouchesNothing) {
  scratch_folder root(L"cleankeep");
  stringx file = root / L"keep.txt";
  ASSERT_TRUE(scratch_folder::write_file(file, "k"));
  {
    lk::cleanup_list list;
    list.keep_files = true;
    list.self_delete = true;
    list.add_file(file);
    list.add_folder(root.path());
  }
  EXPECT_EQ(scratch_folder::read_file(file), "k");
}

TEST_F(CleanupListTest, MissingAndRepeatedEntriesCostNoWait) {
  scratch_folder root(L"cleanmissing");
  stringx file = root / L"twice.txt";
  ASSERT_TRUE(scratch_folder::write_file(file, "t"));
  lk::cleanup_list list;
  list.add_file(file);
  list.add_file(file);
  list.add_file(root / L"never-made.txt");
  list.add_folder(root / L"never-made");
  list.add_file(root.path());      // a folder is no file: skipped, not removed
  list.add_folder(root / L"twice.txt");  // and a file is no folder
  list.run();
  EXPECT_FALSE(scratch_folder::exists(file));
  EXPECT_TRUE(scratch_folder::exists(root.path()));
  EXPECT_EQ(waits, 0);
}

// Every entry is announced to the deletion hook (the trace) before it is
// tried, in the order of deletion; a kept list announces nothing.
std::string announced;
void record_deletion(lk::cleanup_list::entry_kind kind, const wchar_t* path) {
  announced += (kind == lk::cleanup_list::folder_entry ? "folder " : "file ") + u8(stringx(path)) + "\n";
}

TEST_F(CleanupListTest, TellsTheHookOfEveryEntryAndNothingWhenKept) {
  scratch_folder root(L"cleanhook");
  announced.clear();
  lk::cleanup_list::set_deletion_hook(record_deletion);
  stringx file = root / L"a.txt";
  ASSERT_TRUE(scratch_folder::write_file(file, "a"));
  {
    lk::cleanup_list kept;
    kept.keep_files = true;
    kept.add_file(file);
    kept.add_folder(root.path());
  }
  EXPECT_EQ(announced, "");
  {
    lk::cleanup_list list;
    list.add_folder(L"C:\\T");
    list.add_folder(L"C:\\T\\sub");
    list.add_file(file);
    list.add_file(file);
  }
  lk::cleanup_list::set_deletion_hook(nullptr);
  std::string a = u8(file);
  EXPECT_EQ(announced, "file " + a + "\n" + "file " + a + "\n" + "folder C:\\T\\sub\nfolder C:\\T\n");
  EXPECT_FALSE(scratch_folder::exists(file));
  EXPECT_EQ(waits, 0);
}

TEST_F(CleanupListTest, FolderThatStillHoldsFilesIsLeftAfterTheLastAttempt) {
  scratch_folder root(L"cleanfull");
  stringx folder = root / L"full";
  ASSERT_TRUE(scratch_folder::make_folder(folder));
  ASSERT_TRUE(scratch_folder::write_file(root / L"full\\stray.txt", "s"));
  lk::cleanup_list list;
  list.add_folder(folder);
  list.run();
  EXPECT_EQ(scratch_folder::read_file(root / L"full\\stray.txt"), "s");
  EXPECT_EQ(waits, 100) << "101 attempts, a wait between each two";
  EXPECT_TRUE(waits_for_restart(folder)) << "removed at the restart, once it is empty";
  restart_deletions(folder);
}

TEST_F(CleanupListTest, OwnFolderIsTriedOnceWithoutWaiting) {
  wchar_t module[MAX_PATH] = {0};
  GetModuleFileNameW(nullptr, module, MAX_PATH);
  stringx own_folder = stringx(module).path_directory();
  lk::cleanup_list list;
  list.add_folder(own_folder);
  list.run();
  restart_deletions(own_folder);
  EXPECT_TRUE(scratch_folder::exists(module));
  EXPECT_EQ(waits, 0) << "the folder of the running program cannot empty itself: " << u8(own_folder);
}

// The deletions Windows will carry out at the next restart: the sources of
// PendingFileRenameOperations whose target is empty.
const wchar_t kSessionManager[] = L"System\\CurrentControlSet\\Control\\Session Manager";

std::wstring pending_renames() {
  std::wstring value(64 * 1024, L'\0');
  DWORD size = DWORD(value.size() * sizeof(wchar_t));
  if (RegGetValueW(HKEY_LOCAL_MACHINE, kSessionManager, L"PendingFileRenameOperations", RRF_RT_REG_MULTI_SZ,
                   nullptr, &value[0], &size) != ERROR_SUCCESS)
    return std::wstring();
  value.resize(size / sizeof(wchar_t));
  return value;
}

int scheduled_deletions_of(const stringx& path) {
  std::wstring all = pending_renames(), wanted = std::wstring(L"\\??\\") + path.c_str();
  int count = 0;
  for (size_t at = 0; at < all.size();) {
    std::wstring source = all.c_str() + at;
    at += source.size() + 1;
    std::wstring target = at < all.size() ? all.c_str() + at : L"";
    at += target.size() + 1;
    if (lstrcmpiW(source.c_str(), wanted.c_str()) == 0 && target.empty()) ++count;
  }
  return count;
}

// Keeps the restart's list as it was before the test.
class pending_renames_restored {
 public:
  pending_renames_restored() : saved_(pending_renames()) {}
  ~pending_renames_restored() {
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
    if (saved_.empty())
      RegDeleteValueW(key, L"PendingFileRenameOperations");
    else
      RegSetValueExW(key, L"PendingFileRenameOperations", 0, REG_MULTI_SZ,
                     reinterpret_cast<const BYTE*>(saved_.data()), DWORD(saved_.size() * sizeof(wchar_t)));
    RegCloseKey(key);
  }

 private:
  std::wstring saved_;
};

// The copy that fetched its own program into the temporary folder (a web
// install) lists the very file it runs from; a library still loaded is as
// stuck. Neither is retried, so the run ends without ten seconds of
// retries: the library is scheduled for the restart at once, the own file
// by the self-deletion, each once, and without the self-deletion the own
// file is left alone (the first launcher deletes its copy).
TEST_F(CleanupListTest, FilesTheProcessRunsFromAreNotRetriedButScheduledOnce) {
  pending_renames_restored restore;
  scratch_folder root(L"cleanown");
  stringx library = root / L"lkloaded.dll";
  ASSERT_TRUE(CopyFileW(test_files::build_path(L"tools\\planted\\version.dll").c_str(), library.c_str(), FALSE));
  HMODULE loaded = LoadLibraryW(library.c_str());
  ASSERT_NE(loaded, nullptr);
  wchar_t module[MAX_PATH] = {0};
  GetModuleFileNameW(nullptr, module, MAX_PATH);
  stringx own(module);
  wchar_t current[MAX_PATH] = {0};
  GetCurrentDirectoryW(MAX_PATH, current);
  for (bool self_delete : {false, true}) {
    SCOPED_TRACE(self_delete ? "self_delete" : "no self_delete");
    {
      lk::cleanup_list list;
      list.self_delete = self_delete;
      list.add_file(own);
      list.add_file(library);
      list.add_file(library);
    }
    SetCurrentDirectoryW(current);
    EXPECT_EQ(waits, 0);
    EXPECT_TRUE(scratch_folder::exists(own));
    EXPECT_EQ(scheduled_deletions_of(own), self_delete ? 1 : 0);
    EXPECT_EQ(scheduled_deletions_of(library), self_delete ? 2 : 1) << "once per run";
  }
  FreeLibrary(loaded);
}

TEST(CleanupListLockTest, FileReleasedDuringTheRetriesIsDeleted) {
  scratch_folder root(L"cleanlock");
  stringx file = root / L"busy.exe";
  ASSERT_TRUE(scratch_folder::write_file(file, "busy"));
  HANDLE child = hold_file(file, 1000);
  ASSERT_NE(child, nullptr) << "lkchild did not take the file";
  {
    lk::cleanup_list list;  // the real 100 ms waits, ten of them outlast the hold
    list.add_file(file);
  }
  WaitForSingleObject(child, 10000);
  CloseHandle(child);
  EXPECT_FALSE(scratch_folder::exists(file)) << "deleted on a later attempt";
}

TEST_F(CleanupListTest, FileLockedLongerThanTheRetriesIsLeftAndTheRestGoes) {
  scratch_folder root(L"cleanstuck");
  stringx stuck = root / L"stuck.dll";
  stringx other = root / L"other.txt";
  stringx empty = root / L"empty";
  ASSERT_TRUE(scratch_folder::write_file(stuck, "stuck"));
  ASSERT_TRUE(scratch_folder::write_file(other, "o"));
  ASSERT_TRUE(scratch_folder::make_folder(empty));
  HANDLE child = hold_file(stuck, 5000);
  ASSERT_NE(child, nullptr) << "lkchild did not take the file";
  {
    lk::cleanup_list list;
    list.add_file(stuck);
    list.add_file(other);
    list.add_folder(empty);
  }
  EXPECT_EQ(waits, 100);
  EXPECT_FALSE(scratch_folder::exists(other));
  EXPECT_FALSE(scratch_folder::exists(empty));
  EXPECT_TRUE(waits_for_restart(stuck)) << "the held file goes at the next restart";
  EXPECT_FALSE(waits_for_restart(other));
  restart_deletions(stuck);
  TerminateProcess(child, 0);
  WaitForSingleObject(child, 10000);
  CloseHandle(child);
  EXPECT_EQ(scratch_folder::read_file(stuck), "stuck") << "the locked file is left whole";
}

}  // namespace

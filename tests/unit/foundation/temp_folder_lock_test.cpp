// The lock file of the private temporary folders and the removal of the
// folders of runs that were killed: a folder in use, one without a lock
// file and one of a product whose launcher runs all stay.
#include "foundation/temp_folder_lock.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "tests/unit/foundation/scratch_folder.h"
#include "tests/unit/foundation/test_text.h"

namespace {

stringx guid_folder(const scratch_folder& root, int n) {
  return root / stringx::formatted(L"{0A1B2C3D-0000-4000-8000-%012d}", n).c_str();
}

TEST(TempFolderLockTest, HeldLocksProtectTheirFoldersAndFreeOnesGo) {
  scratch_folder root(L"locks");
  const stringx abandoned = guid_folder(root, 1), in_use = guid_folder(root, 2), unlocked = guid_folder(root, 3),
                running_product = guid_folder(root, 4), not_a_guid = root / L"{not-a-guid}";
  for (const stringx& f : {abandoned, in_use, unlocked, running_product, not_a_guid}) {
    ASSERT_TRUE(scratch_folder::make_folder(f));
    ASSERT_TRUE(scratch_folder::write_file(f + L"\\setup.ini", "[Startup]\r\nProductGUID={LK-LOCK-TEST}\r\n"));
  }
  ASSERT_TRUE(scratch_folder::make_folder(abandoned + L"\\Disk1"));
  ASSERT_TRUE(scratch_folder::write_file(abandoned + L"\\Disk1\\data1.cab", "cab"));
  ASSERT_TRUE(scratch_folder::write_file(abandoned + L"\\setup.ini", "[Startup]\r\n"));
  {
    lk::temp_folder_lock killed;  // a run that held its lock and is gone
    ASSERT_TRUE(killed.hold(abandoned));
  }
  lk::temp_folder_lock held, second_holder;
  ASSERT_TRUE(held.hold(in_use));
  ASSERT_TRUE(second_holder.hold(in_use)) << "the launcher's copy holds the same lock";
  {
    lk::temp_folder_lock gone;
    ASSERT_TRUE(gone.hold(running_product));
    gone.release(false);
    lk::temp_folder_lock other;
    ASSERT_TRUE(other.hold(not_a_guid));
  }
  HANDLE mutex = CreateMutexW(nullptr, TRUE, L"{LK-LOCK-TEST}");  // its product's launcher runs

  EXPECT_EQ(lk::remove_abandoned_temp_folders(root.path()), 1);
  EXPECT_FALSE(scratch_folder::exists(abandoned));
  EXPECT_TRUE(scratch_folder::exists(in_use + L"\\setup.ini"));
  EXPECT_TRUE(scratch_folder::exists(unlocked + L"\\setup.ini"));
  EXPECT_TRUE(scratch_folder::exists(running_product + L"\\setup.ini"));
  EXPECT_TRUE(scratch_folder::exists(not_a_guid + L"\\setup.ini"));

  CloseHandle(mutex);
  held.release(false);
  EXPECT_EQ(lk::remove_abandoned_temp_folders(root.path()), 1) << "only the product's mutex kept it";
  EXPECT_TRUE(scratch_folder::exists(in_use)) << "still held by the second holder";
  EXPECT_FALSE(scratch_folder::exists(running_product));
  second_holder.release(true);
  EXPECT_FALSE(scratch_folder::exists(in_use + L"\\~lksetup.lock")) << "a kept folder loses its lock file";
  EXPECT_EQ(lk::remove_abandoned_temp_folders(root.path()), 0) << "and is never taken for abandoned";
  EXPECT_TRUE(scratch_folder::exists(in_use + L"\\setup.ini"));
}

}  // namespace

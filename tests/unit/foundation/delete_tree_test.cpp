/*
 * Runs lk::delete_tree on real files and folders and judges it by what is left on disk. On failure
 * it must throw lk::file_exception, and its file name and code have to point at the item that
 * could not be removed. Every test builds its own scratch root, so none relies on what another
 * left behind.
 */
#include "foundation/delete_tree.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "foundation/exceptions.h"
#include "tests/unit/foundation/scratch_folder.h"
#include "tests/unit/foundation/test_text.h"

namespace {

TEST(DeleteTreeTest, RemovesNestedFoldersAndFiles) {
  scratch_folder root(L"tree");
  stringx tree = root / L"skin";
  ASSERT_TRUE(scratch_folder::make_folder(tree));
  ASSERT_TRUE(scratch_folder::make_folder(root / L"skin\\a"));
  ASSERT_TRUE(scratch_folder::make_folder(root / L"skin\\a\\b"));
  ASSERT_TRUE(scratch_folder::make_folder(root / L"skin\\empty"));
  ASSERT_TRUE(scratch_folder::write_file(root / L"skin\\skin.ini", "x"));
  ASSERT_TRUE(scratch_folder::write_file(root / L"skin\\a\\b\\deep.bmp", "y"));
  // A name with a leading dot is an ordinary entry and must go too, or the folders above it could
  // not be removed.
  ASSERT_TRUE(scratch_folder::write_file(root / L"skin\\a\\.hidden", "z"));

  lk::delete_tree(tree);
  EXPECT_FALSE(scratch_folder::exists(tree));
  EXPECT_TRUE(scratch_folder::exists(root.path())) << "only the tree itself goes";
}

TEST(DeleteTreeTest, RemovesASingleFile) {
  scratch_folder root(L"treefile");
  stringx file = root / L"one.txt";
  ASSERT_TRUE(scratch_folder::write_file(file, "1"));
  lk::delete_tree(file);
  EXPECT_FALSE(scratch_folder::exists(file));
}

TEST(DeleteTreeTest, MissingPathThrowsForThatPath) {
  scratch_folder root(L"treemissing");
  stringx missing = root / L"nothing-here";
  try {
    lk::delete_tree(missing);
    // Reached when nothing was thrown: FAIL leaves the test at once, so a silent return cannot
    // pass.
    FAIL() << "no exception";
  } catch (const lk::file_exception& e) {
    EXPECT_EQ(e.file_name(), missing) << u8(e.file_name());
    // The parent folder exists, so Windows reports a missing file and not a missing path.
    EXPECT_EQ(e.code(), ERROR_FILE_NOT_FOUND);
  }
}

TEST(DeleteTreeTest, ReadOnlyFileStopsTheRemovalAndKeepsTheRest) {
  scratch_folder root(L"treero");
  stringx tree = root / L"t";
  stringx locked = root / L"t\\sub\\readonly.txt";
  ASSERT_TRUE(scratch_folder::make_folder(tree));
  ASSERT_TRUE(scratch_folder::make_folder(root / L"t\\sub"));
  ASSERT_TRUE(scratch_folder::write_file(locked, "keep me"));
  ASSERT_TRUE(SetFileAttributesW(locked.c_str(), FILE_ATTRIBUTE_READONLY));
  try {
    lk::delete_tree(tree);
    FAIL() << "no exception";
  } catch (const lk::file_exception& e) {
    // The name is that of the file two levels down, not of the tree passed in.
    EXPECT_EQ(e.file_name(), locked) << u8(e.file_name());
    EXPECT_EQ(e.code(), ERROR_ACCESS_DENIED);
  }
  EXPECT_EQ(scratch_folder::read_file(locked), "keep me");
  EXPECT_TRUE(scratch_folder::exists(root / L"t\\sub")) << "nothing after the failure is attempted";
}

}  // namespace

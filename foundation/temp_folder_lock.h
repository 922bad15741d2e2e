// Which private temporary folders are in use: every launcher that works in
// one holds its lock file open, so that a later run can remove the folders
// of runs that were killed midway without touching one that is in use.
#pragma once
#include "foundation/scoped_handles.h"
#include "foundation/stringx.h"

namespace lk {

// The lock file's name inside a private temporary folder.
extern const wchar_t temp_folder_lock_name[];

class temp_folder_lock {
 public:
  temp_folder_lock() = default;
  temp_folder_lock(const temp_folder_lock&) = delete;
  temp_folder_lock& operator=(const temp_folder_lock&) = delete;

  // Opens the lock file in `folder` (created when missing) and holds it
  // until release. Other launchers in the same folder may hold it too, and
  // its deletion is allowed while it is held. False (last_os_error set)
  // when it cannot be opened; the folder then merely counts as unlocked.
  bool hold(const stringx& folder);
  // Lets the file go; with remove_file it is deleted as well, so that a
  // folder kept on purpose (no_deleter) is not taken for an abandoned one.
  void release(bool remove_file);
  // The lock file's path; empty before hold.
  const stringx& path() const { return path_; }

 private:
  scoped_file_handle handle_;
  stringx path_;
};

// Removes, with all they hold, the folders named "{GUID}" directly inside
// `parent` that hold a lock file no process has open, unless their setup.ini
// names a product whose single-instance mutex exists (a launcher of that
// product runs). Folders without a lock file are left alone: they are kept
// on purpose, belong to someone else, or are being created right now.
// Returns how many folders went; a folder that cannot be removed whole is
// left with what remains.
int remove_abandoned_temp_folders(const stringx& parent);

}  // namespace lk

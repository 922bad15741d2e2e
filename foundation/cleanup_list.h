// The list of temporary files and folders that the launcher removes when it
// ends, and the scheduling of its own file's deletion at the next restart.
// Deletion failures are never reported; the deletion hook (the trace) is
// told of every entry before it is tried.
#pragma once
#include <vector>

#include "foundation/stringx.h"

namespace lk {

class cleanup_list {
 public:
  cleanup_list() = default;
  // Works the list off (see run).
  ~cleanup_list();
  cleanup_list(const cleanup_list&) = delete;
  cleanup_list& operator=(const cleanup_list&) = delete;

  // Files are deleted in the order added (a path may be added twice).
  void add_file(const stringx& path);
  // Folders are removed in the reverse order of addition, so that a folder
  // added before its subfolders goes after them.
  void add_folder(const stringx& path);

  // Deletes the files, then the folders, each with up to 101 attempts 100 ms
  // apart (a child that just ended or a virus scanner may still hold it),
  // then schedules the own file for deletion at restart if self_delete is
  // set; with keep_files nothing at all happens. Both lists are emptied.
  // A folder that holds the running program's own file is tried once only:
  // it cannot become empty before the program ends. The own program is not
  // tried at all: it is left to self_delete (or to the first launcher that
  // waits for this copy); a library still loaded fails its first attempt and
  // is then scheduled for deletion at the next restart without the other
  // attempts. Whatever else is still there
  // after its attempts is scheduled for deletion at the next restart too
  // (each path once; a folder is then removed only once it is empty); a
  // refusal of that (no rights) is ignored.
  void run();

  // Nothing is deleted and nothing scheduled (no_deleter, runfromtemp, extract_all).
  bool keep_files = false;
  // The running launcher is the copy in the temporary folder: its own file
  // is deleted at the next restart, after the lists are worked off.
  bool self_delete = false;

  // Told of every file and folder just before its deletion is tried; the
  // entry point installs the trace's recorder here. Null (the default)
  // tells no one.
  enum entry_kind { file_entry, folder_entry };
  typedef void (*deletion_hook)(entry_kind kind, const wchar_t* path);
  static void set_deletion_hook(deletion_hook hook);

  // For tests: replaces the 100 ms wait between attempts (null restores
  // Sleep), so that a file that stays locked costs no ten seconds.
  typedef void (*retry_sleep_hook)(unsigned long milliseconds);
  static void set_retry_sleep_hook_for_testing(retry_sleep_hook hook);

 private:
  std::vector<stringx> files_;
  std::vector<stringx> folders_;
};

// Asks Windows to delete the running program's own file at the next restart
// (MOVEFILE_DELAY_UNTIL_REBOOT), after making the system folder current so
// that the process no longer holds its own folder. Does nothing unless the
// own file exists, or, with also_when_only_folder_exists, its folder does.
// A refusal (for lack of rights) is ignored.
void self_delete_at_restart(bool also_when_only_folder_exists);

}  // namespace lk

// Clean-up list: patient deletion of the run's temporary files and folders,
// and the self-deletion of the temporary copy of the launcher.
#include "foundation/cleanup_list.h"

#include <windows.h>

#include "foundation/file_system.h"
#include "foundation/kernel_wrappers.h"

namespace lk {
namespace {

const int retried_attempts = 101;
const unsigned long attempt_interval_ms = 100;

cleanup_list::retry_sleep_hook sleep_hook = nullptr;
cleanup_list::deletion_hook deletion_listener = nullptr;

void tell_deletion(cleanup_list::entry_kind kind, const stringx& path) {
  if (deletion_listener) deletion_listener(kind, path.c_str());
}

void wait_before_retry() {
  if (sleep_hook)
    sleep_hook(attempt_interval_ms);
  else
    Sleep(attempt_interval_ms);
}

// The running program's own file; empty when its name does not fit.
stringx own_module_file() {
  wchar_t module[MAX_PATH + 1] = {0};
  DWORD length = GetModuleFileNameW(nullptr, module, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return stringx();
  return stringx(module, length);
}

// A folder that holds the running program's own file cannot become empty
// while the program runs (the copy in the temporary folder adds that very
// folder), so waiting ten seconds for it would only delay the end.
bool holds_own_file(const stringx& folder) {
  stringx own = own_module_file();
  stringx prefix = folder;
  prefix.add_backslash();
  return !own.empty() && own.starts_with(prefix.c_str()) && path_exists(own, exists_as_file);
}

// The file of a module this process runs (its own program above all: the
// copy of a web install fetches itself into the temporary folder) cannot
// be deleted before the process ends; retrying only delayed the end by ten
// seconds.
bool runs_from(const stringx& file) { return GetModuleHandleW(file.c_str()) != nullptr; }

// Stops as soon as the path is gone, so a missing entry costs no wait.
// False when it is still there after the last attempt.
template <class Remove>
bool remove_with_retry(const stringx& path, unsigned char kind, Remove remove, int attempts) {
  for (int attempt = 1; attempt <= attempts; ++attempt) {
    if (!path_exists(path, kind)) return true;
    if (remove(path.c_str())) return true;
    if (attempt < attempts) wait_before_retry();
  }
  return !path_exists(path, kind);
}

// A file is deleted when it can be; only one that resists is asked whether
// this process runs it, and then it is not retried. (Asking every file
// first cost about a millisecond each under Wine, which opens the file to
// answer.) False when the file is still there.
bool remove_file_with_retry(const stringx& file) {
  for (int attempt = 1; attempt <= retried_attempts; ++attempt) {
    if (!path_exists(file, exists_as_file) || delete_file(file.c_str())) return true;
    if (attempt == 1 && runs_from(file)) return false;
    if (attempt < retried_attempts) wait_before_retry();
  }
  return !path_exists(file, exists_as_file);
}

// What is still held at the end goes at the next restart; Windows removes
// a folder then only when it is empty. A refusal (no rights) is ignored.
void delete_at_restart(const std::vector<stringx>& paths) {
  for (const stringx& path : paths) MoveFileExW(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
}

void add_once(std::vector<stringx>& list, const stringx& path) {
  for (const stringx& listed : list)
    if (listed == path) return;
  list.push_back(path);
}

}  // namespace

cleanup_list::~cleanup_list() { run(); }

void cleanup_list::add_file(const stringx& path) { files_.push_back(path); }

void cleanup_list::add_folder(const stringx& path) { folders_.push_back(path); }

void cleanup_list::run() {
  if (!keep_files) {
    stringx own = own_module_file();
    std::vector<stringx> held_files, held_folders;
    for (const stringx& file : files_) {
      tell_deletion(file_entry, file);
      // The own file is left to the self-deletion below, or, without it,
      // to the first launcher, which deletes its copy once it has ended.
      if (file == own) continue;
      if (!remove_file_with_retry(file)) add_once(held_files, file);
    }
    for (auto folder = folders_.rbegin(); folder != folders_.rend(); ++folder) {
      tell_deletion(folder_entry, *folder);
      const bool own_folder = holds_own_file(*folder);
      // The own folder waits for the restart only with the own file: else
      // the launcher that started this copy removes both when it ends.
      if (!remove_with_retry(*folder, exists_as_folder, [](const wchar_t* p) { return RemoveDirectoryW(p) != FALSE; },
                             own_folder ? 1 : retried_attempts) &&
          (!own_folder || self_delete))
        add_once(held_folders, *folder);
    }
    // At the restart the files go first, the own file among them, then the
    // folders, deepest first, once they are empty.
    delete_at_restart(held_files);
    if (self_delete) self_delete_at_restart(true);
    delete_at_restart(held_folders);
  }
  // Worked off once: a second run (the destructor's after an explicit one)
  // must not schedule the deletion again.
  self_delete = false;
  files_.clear();
  folders_.clear();
}

void cleanup_list::set_deletion_hook(deletion_hook hook) { deletion_listener = hook; }

void cleanup_list::set_retry_sleep_hook_for_testing(retry_sleep_hook hook) { sleep_hook = hook; }

void self_delete_at_restart(bool also_when_only_folder_exists) {
  stringx own_file = own_module_file();
  if (own_file.empty()) return;
  stringx own_folder = own_file.path_directory();
  bool go = path_exists(own_file, exists_as_file | exists_as_folder) ||
            (also_when_only_folder_exists && path_exists(own_folder, exists_as_folder));
  if (!go) return;
  // A process keeps its current folder open; leave ours so that the folder
  // can go as well once it is empty.
  wchar_t system[MAX_PATH + 1] = {0};
  if (GetSystemDirectoryW(system, MAX_PATH)) SetCurrentDirectoryW(system);
  MoveFileExW(own_file.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
}

}  // namespace lk

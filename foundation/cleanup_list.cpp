// Clean-up list: patient deletion of the run's temporary files and folders,
// and the self-deletion of the temporary copy of the launcher.
#include "foundation/cleanup_list.h"

#include <windows.h>

namespace lk {
namespace {

const int attempts = 101;
const unsigned long attempt_interval_ms = 100;

cleanup_list::retry_sleep_hook sleep_hook = nullptr;

void wait_before_retry() {
  if (sleep_hook)
    sleep_hook(attempt_interval_ms);
  else
    Sleep(attempt_interval_ms);
}

// Stand-in for the file-system test of the helpers (flags 4 and 8).
bool exists_as(const stringx& path, bool folder) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  return ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) == folder;
}

// Stand-in for the trace entry of the reporting layer.
void trace_deleter(const wchar_t* subcategory, const wchar_t* format, const stringx& path) {
  (void)subcategory;
  (void)format;
  (void)path;
}

// Stops as soon as the path is gone, so a missing entry costs no wait.
template <class Remove>
void remove_with_retry(const stringx& path, bool folder, Remove remove) {
  for (int attempt = 1; attempt <= attempts; ++attempt) {
    if (!exists_as(path, folder)) return;
    if (remove(path.c_str())) return;
    if (attempt < attempts) wait_before_retry();
  }
}

}  // namespace

cleanup_list::~cleanup_list() { run(); }

void cleanup_list::add_file(const stringx& path) { files_.push_back(path); }

void cleanup_list::add_folder(const stringx& path) { folders_.push_back(path); }

void cleanup_list::run() {
  if (!keep_files) {
    for (const stringx& file : files_) {
      trace_deleter(L"DeleterDeleteFile", L"File=%s", file);
      remove_with_retry(file, false, [](const wchar_t* p) { return DeleteFileW(p) != FALSE; });
    }
    for (auto folder = folders_.rbegin(); folder != folders_.rend(); ++folder) {
      trace_deleter(L"DeleterDeleteFolder", L"Folder=%s", *folder);
      remove_with_retry(*folder, true, [](const wchar_t* p) { return RemoveDirectoryW(p) != FALSE; });
    }
    if (self_delete) self_delete_at_restart(true);
  }
  files_.clear();
  folders_.clear();
}

void cleanup_list::set_retry_sleep_hook_for_testing(retry_sleep_hook hook) { sleep_hook = hook; }

void self_delete_at_restart(bool also_when_only_folder_exists) {
  wchar_t module[MAX_PATH + 1] = {0};
  DWORD length = GetModuleFileNameW(nullptr, module, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  stringx own_file(module, length);
  stringx own_folder = own_file.path_directory();
  bool go = GetFileAttributesW(own_file.c_str()) != INVALID_FILE_ATTRIBUTES ||
            (also_when_only_folder_exists && exists_as(own_folder, true));
  if (!go) return;
  // A process keeps its current folder open; leave ours so that the folder
  // can go as well once it is empty.
  wchar_t system[MAX_PATH + 1] = {0};
  if (GetSystemDirectoryW(system, MAX_PATH)) SetCurrentDirectoryW(system);
  MoveFileExW(own_file.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
}

}  // namespace lk

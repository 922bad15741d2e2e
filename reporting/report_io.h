// What the trace file and the verbose log need beyond the foundation
// helpers: the launcher's own path and version, and appending to a file.
// The file part is plain Win32 and private to reporting, so the two logs can
// move onto the shared file class by changing this file only.
#pragma once
#include <windows.h>

#include "foundation/os_error.h"
#include "foundation/scoped_handles.h"
#include "foundation/stringx.h"

namespace lk {
namespace report_io {

// Keeps the thread's last error and lk::last_os_error as they were: the
// logs are written between a caller's failure and its reading of the cause.
class error_state_scope {
 public:
  error_state_scope() : os_error_(last_os_error) {}
  ~error_state_scope() { last_os_error = os_error_; }
  error_state_scope(const error_state_scope&) = delete;
  error_state_scope& operator=(const error_state_scope&) = delete;

 private:
  zString::error_scope thread_error_;
  std::int32_t os_error_;
};

// The full path of the running program (up to MAX_PATH characters).
stringx module_path();
// The four parts of a file's version (major, minor, build, revision);
// all 0 for a file without a version resource.
void file_version(const stringx& path, unsigned parts[4]);

// A file opened for appending only (share read, created when missing):
// every write lands at the current end, also when other processes append
// to the same file. Closed by the destructor.
class append_file {
 public:
  append_file() = default;
  append_file(const append_file&) = delete;
  append_file& operator=(const append_file&) = delete;

  // False when the file cannot be opened (missing folder, no rights, the
  // name is a folder); a sharing violation is retried for a short while.
  bool open(const stringx& path);
  // The file's size in bytes, -1 on failure.
  long long size() const;
  // Writes all n bytes at the end; false on failure.
  bool append(const void* data, DWORD n);

 private:
  scoped_file_handle handle_;
};

}  // namespace report_io
}  // namespace lk

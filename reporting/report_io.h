// The few system services the trace file and the verbose log need: registry
// reads, special folders, the launcher's own path and version, and appending
// to a file. Kept private to reporting and plain Win32, so the two logs can
// move onto the shared file and registry helpers by changing this file only.
#pragma once
#include <windows.h>

#include "foundation/stringx.h"

namespace lk {
namespace report_io {

// True when root\subkey opens with KEY_READ.
bool key_exists(HKEY root, const wchar_t* subkey);
// A REG_SZ or REG_EXPAND_SZ value (not expanded); empty on any failure,
// also for another type or data without its terminator.
stringx read_string(HKEY root, const wchar_t* subkey, const wchar_t* name);
// A REG_DWORD value; the default on any failure or for another type.
DWORD read_dword(HKEY root, const wchar_t* subkey, const wchar_t* name, DWORD default_value);

// The user's desktop folder without a trailing backslash; empty on failure.
stringx desktop_folder();
// The full path of the running program (up to MAX_PATH characters).
stringx module_path();
// True when the path exists as a file or as a folder.
bool path_exists(const stringx& path);
// The four parts of a file's version (major, minor, build, revision);
// all 0 for a file without a version resource.
void file_version(const stringx& path, unsigned parts[4]);

// A file opened for appending only (share read, created when missing):
// every write lands at the current end, also when other processes append
// to the same file. Closed by the destructor.
class append_file {
 public:
  append_file() = default;
  ~append_file();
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
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

}  // namespace report_io
}  // namespace lk

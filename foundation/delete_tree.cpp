// Depth-first removal of a file or folder tree with the first failure thrown.
#include "foundation/delete_tree.h"

#include <windows.h>

#include "foundation/exceptions.h"
#include "foundation/kernel_wrappers.h"
#include "foundation/scoped_handles.h"

namespace lk {
namespace {

[[noreturn]] void fail(const stringx& path) { throw file_exception(path, long(GetLastError())); }

bool is_dot_entry(const wchar_t* name) {
  return name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0));
}

void delete_folder_contents(const stringx& folder) {
  stringx pattern = folder;
  pattern.append_path(L"*.*");
  WIN32_FIND_DATAW found;
  scoped_find_handle search(find_first_file(pattern.c_str(), &found));
  if (!search.valid()) return;  // the removal of the folder itself reports why
  do {
    if (is_dot_entry(found.cFileName)) continue;
    stringx entry = folder;
    entry.append_path(found.cFileName);
    delete_tree(entry);
  } while (FindNextFileW(search.get(), &found));
}

}  // namespace

void delete_tree(const stringx& path) {
  DWORD attributes = get_file_attributes(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) fail(path);
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    // A junction or folder link is removed itself; entering it would delete
    // files that live outside the tree.
    if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) delete_folder_contents(path);
    if (!RemoveDirectoryW(path.c_str())) fail(path);
  } else if (!delete_file(path.c_str())) {
    fail(path);
  }
}

}  // namespace lk

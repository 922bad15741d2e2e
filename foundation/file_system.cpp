// path_exists and create_directory_tree, built on the kernel wrappers.
#include "foundation/file_system.h"

#include <windows.h>

#include <memory>

#include "foundation/exceptions.h"
#include "foundation/kernel_wrappers.h"
#include "foundation/os_error.h"
#include "foundation/scoped_handles.h"
#include "foundation/url_source.h"

namespace lk {
namespace {

bool kind_matches(DWORD attributes, unsigned char flags) {
  bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  return ((flags & exists_as_file) && !folder) || ((flags & exists_as_folder) && folder);
}

// HTTP status 404 as the HTTP layer encodes it in an HRESULT's low word.
constexpr unsigned long http_not_found_low_word = 0xD554;

// A URL exists when opening it and reading up to 5 bytes yields a byte.
bool url_exists(const stringx& url, bool throw_on_error) {
  long error = 0;
  try {
    std::unique_ptr<url_source> source;
    error = long(open_url_source(url, &source));
    if (error == 0) {
      char probe[5];
      if (source->read(probe, sizeof(probe)) > 0) return true;
      return false;
    }
  } catch (const win32_exception& e) {
    last_os_error = std::int32_t(e.code());
    if ((static_cast<unsigned long>(e.code()) & 0xFFFF) == http_not_found_low_word) return false;
    error = e.code();
  }
  last_os_error = std::int32_t(error);
  if (throw_on_error) throw internet_file_exception(url, error);
  return false;
}

bool local_exists(const stringx& path, unsigned char flags) {
  DWORD attributes = get_file_attributes(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) return kind_matches(attributes, flags);
  DWORD error = GetLastError();
  if (error == ERROR_ACCESS_DENIED) {
    // The attributes of some system files are refused while a search still
    // lists them.
    WIN32_FIND_DATAW found;
    scoped_find_handle search(find_first_file(path.c_str(), &found));
    if (search.valid()) return kind_matches(found.dwFileAttributes, flags);
    error = GetLastError();
  }
  last_os_error = std::int32_t(error);
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return false;
  if (flags & exists_or_throw) throw file_exception(path, long(error));
  return false;
}

// True when a name that CreateDirectory found already there is a folder.
bool is_existing_folder(const stringx& path) {
  DWORD attributes = get_file_attributes(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Length of the part of path that is never created: "C:\", "\\server\share\"
// or the leading "\" of a path rooted on the current drive; 0 when relative.
int uncreatable_prefix(const stringx& path) {
  if (path.is_unc_path()) return path.path_root(true).length();
  if (path.length() >= 2 && path[1] == L':') return path.length() >= 3 && path[2] == L'\\' ? 3 : 2;
  if (path.length() >= 1 && path[0] == L'\\') return 1;
  return 0;
}

}  // namespace

bool path_exists(const stringx& path, unsigned char flags) {
  last_os_error = 0;
  if ((flags & exists_url) && is_internet_url_name(path)) return url_exists(path, (flags & exists_or_throw) != 0);
  return local_exists(path, flags);
}

bool create_directory_tree(const stringx& path) {
  last_os_error = 0;
  if (path.empty()) {
    last_os_error = ERROR_PATH_NOT_FOUND;
    return false;
  }
  stringx full(path);
  full.add_backslash();
  int skip = uncreatable_prefix(full);
  for (int end = full.find(L'\\', skip); end >= 0; end = full.find(L'\\', end + 1)) {
    if (end < skip || (end > 0 && full[end - 1] == L'\\')) continue;  // root, or an empty component
    stringx candidate = full.substr(0, end + 1);
    if (create_directory(candidate.c_str(), nullptr)) continue;
    // An existing folder is fine however the system refused it (183, or 5
    // where the parent may not be written); an existing file is not.
    DWORD error = GetLastError();
    if (is_existing_folder(candidate)) continue;
    last_os_error = std::int32_t(error);
    SetLastError(error);
    return false;
  }
  return true;
}

}  // namespace lk

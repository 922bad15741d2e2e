// Existence tests and recursive folder creation on local paths (and, through
// the URL opener seam, on internet URLs). Both record their outcome in
// lk::last_os_error.
#pragma once
#include "foundation/stringx.h"

namespace lk {

// Flags of path_exists.
enum : unsigned char {
  exists_as_file = 4,     // true for an existing file
  exists_as_folder = 8,   // true for an existing folder
  exists_url = 16,        // an internet URL is tested by opening and reading it
  exists_or_throw = 32,   // unexpected failures throw instead of giving false
};

// True when path exists as the kind the flags ask for. A missing path (errors
// 2 and 3) is false whatever the flags. Other failures give false with the
// cause in last_os_error, or with exists_or_throw throw lk::file_exception
// (lk::internet_file_exception for a URL; an HTTP 404 is never thrown).
bool path_exists(const stringx& path, unsigned char flags);

// Creates every missing folder of path. A drive root and the \\server\share
// of a UNC path are never created; an existing folder is no error, an
// existing file in the way is. Returns false with the cause in last_os_error.
bool create_directory_tree(const stringx& path);

}  // namespace lk

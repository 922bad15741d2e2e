// Removal of a whole file or folder tree, depth first, stopping at the
// first entry that cannot be removed (used for unpacked skin packages).
#pragma once

#include "foundation/stringx.h"

namespace lk {

// Deletes the file, or the folder with everything below it. Throws
// lk::file_exception for the first entry whose attributes cannot be read or
// that cannot be removed, with that call's error; nothing after it is tried.
// A linked folder (reparse point) is removed as a link: what it points to
// is never entered.
void delete_tree(const stringx& path);

}  // namespace lk

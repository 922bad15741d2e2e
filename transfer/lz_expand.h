// Expansion of SZDD-compressed files through the system's LZ32 library,
// loaded on first use by full path from the system folder.
#pragma once
#include "foundation/stringx.h"

namespace lk {

// Expands `source` into a new file `target` (a file that is not compressed
// is copied as it is). Returns the bytes written, or a value <= 0 when the
// library, either file or the expansion failed; a target it created is then
// removed again.
long lz_expand_file(const stringx& source, const stringx& target);

}  // namespace lk

// The end of the launcher's executable image in its file, where an appended
// payload starts; read through a read-only mapping of the file.
#pragma once
#include <cstdint>

#include "foundation/stringx.h"

namespace lk {

// The image end of the file at `path` (see pe_image_end.h), or 0 when its
// headers cannot be read. *file_size receives the file's size when given
// (0 when it cannot be opened).
std::uint64_t launcher_image_end(const stringx& path, std::uint64_t* file_size = nullptr);

}  // namespace lk

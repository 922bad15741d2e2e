// Free space of a volume as the setup's disk-space test needs it: in KB,
// for a folder that may not exist yet.
#pragma once
#include <cstdint>

#include "foundation/stringx.h"

namespace lk {

// KB available to the caller on the volume that holds folder (the nearest
// existing folder of the path is asked), clamped to 2147483647. Returns -1
// with the cause in last_os_error when the system cannot tell.
std::int32_t free_space_kb(const stringx& folder);

}  // namespace lk

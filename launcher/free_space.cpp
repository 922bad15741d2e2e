// GetDiskFreeSpaceExW on the nearest existing folder of a path.
#include "launcher/free_space.h"

#include <windows.h>

#include "foundation/os_error.h"

namespace lk {

std::int32_t free_space_kb(const stringx& folder) {
  last_os_error = 0;
  stringx probe = folder;
  probe.add_backslash();
  // The support folder may not exist yet; its volume is that of the
  // nearest folder above it that does (a mount point may lie between).
  while (GetFileAttributesW(probe.c_str()) == INVALID_FILE_ATTRIBUTES) {
    stringx up = probe;
    up.remove_backslash();
    up = up.path_directory(true);
    if (up.length() >= probe.length() || up.empty()) break;
    probe = up;
  }
  ULARGE_INTEGER available;
  if (!GetDiskFreeSpaceExW(probe.c_str(), &available, nullptr, nullptr)) {
    last_os_error = std::int32_t(GetLastError());
    return -1;
  }
  unsigned long long kb = available.QuadPart / 1024;
  return kb > 2147483647ull ? 2147483647 : std::int32_t(kb);
}

}  // namespace lk

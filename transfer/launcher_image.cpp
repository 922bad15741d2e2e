// Maps the launcher file read-only and measures its image. The view is
// capped: an image is far smaller than the cap, a payload may be larger.
#include "transfer/launcher_image.h"

#include <windows.h>

#include "transfer/pe_image_end.h"

namespace lk {
namespace {
struct handle_closer {
  HANDLE h;
  ~handle_closer() {
    if (h && h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
};
const std::uint64_t max_view_bytes = 256u << 20;
}  // namespace

std::uint64_t launcher_image_end(const stringx& path, std::uint64_t* file_size) {
  if (file_size) *file_size = 0;
  handle_closer f{CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
  if (f.h == INVALID_HANDLE_VALUE) return 0;
  LARGE_INTEGER size;
  if (!GetFileSizeEx(f.h, &size) || size.QuadPart <= 0) return 0;
  if (file_size) *file_size = std::uint64_t(size.QuadPart);
  handle_closer m{CreateFileMappingW(f.h, nullptr, PAGE_READONLY, 0, 0, nullptr)};
  if (!m.h) return 0;
  const std::uint64_t view = std::uint64_t(size.QuadPart) < max_view_bytes ? std::uint64_t(size.QuadPart) : max_view_bytes;
  const void* p = MapViewOfFile(m.h, FILE_MAP_READ, 0, 0, SIZE_T(view));
  if (!p) return 0;
  pe_image_layout layout = pe_image_end(static_cast<const std::uint8_t*>(p), std::size_t(view));
  UnmapViewOfFile(p);
  return layout.valid ? layout.image_end : 0;
}

}  // namespace lk

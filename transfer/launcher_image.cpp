// Maps the launcher file read-only and measures its image. The view is
// capped: an image is far smaller than the cap, a payload may be larger.
#include "transfer/launcher_image.h"

#include <windows.h>

#include "foundation/scoped_handles.h"
#include "transfer/pe_image_end.h"

namespace lk {
namespace {
const std::uint64_t max_view_bytes = 256u << 20;
}  // namespace

std::uint64_t launcher_image_end(const stringx& path, std::uint64_t* file_size) {
  if (file_size) *file_size = 0;
  scoped_file_handle f(
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!f.valid()) return 0;
  LARGE_INTEGER size;
  if (!GetFileSizeEx(f.get(), &size) || size.QuadPart <= 0) return 0;
  if (file_size) *file_size = std::uint64_t(size.QuadPart);
  scoped_kernel_handle m(CreateFileMappingW(f.get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
  if (!m.valid()) return 0;
  const std::uint64_t view = std::uint64_t(size.QuadPart) < max_view_bytes ? std::uint64_t(size.QuadPart) : max_view_bytes;
  scoped_file_view p(MapViewOfFile(m.get(), FILE_MAP_READ, 0, 0, SIZE_T(view)));
  if (!p.valid()) return 0;
  pe_image_layout layout = pe_image_end(static_cast<const std::uint8_t*>(p.get()), std::size_t(view));
  return layout.valid ? layout.image_end : 0;
}

}  // namespace lk

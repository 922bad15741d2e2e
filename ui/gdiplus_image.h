// A picture read through GDI+, which the launcher binds late: gdiplus.dll is
// loaded from the system folder and started once, on the first picture. A
// system without it simply shows no such picture.
#pragma once
#include <windows.h>
#include <objidl.h>

#include "contracts/com_ptr.h"

namespace ui {

class gdiplus_image {
 public:
  gdiplus_image() = default;
  ~gdiplus_image() { reset(); }
  gdiplus_image(const gdiplus_image&) = delete;
  gdiplus_image& operator=(const gdiplus_image&) = delete;

  // Opens the resource of type "PNG" with `id` of `module`, or the bitmap
  // resource of that id when there is no PNG resource. False (and empty)
  // when neither exists or GDI+ cannot read it.
  bool load_resource(HMODULE module, int id);
  bool valid() const { return image_ != nullptr; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Draws with high-quality bicubic interpolation; false when GDI+ fails.
  bool draw(HDC dc, int x, int y, int w, int h) const;
  void reset();

 private:
  void* image_ = nullptr;     // GpImage
  com_ptr<IStream> stream_;   // GDI+ may read from it as long as the image lives
  int width_ = 0, height_ = 0;
};

}  // namespace ui

// The display image: one picture (a screen bitmap, a placeable metafile or a
// GDI+ image) with its placement and drawing flags, drawn into a window's
// client area. The page images, the splash and the skins all draw with it.
#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

#include "foundation/scoped_handles.h"
#include "foundation/stringx.h"
#include "ui/gdiplus_image.h"
#include "ui/skin_description.h"

namespace ui {

class display_image : public skin_image {
 public:
  display_image() = default;
  display_image(const display_image&) = delete;
  display_image& operator=(const display_image&) = delete;

  // Each load replaces the picture; false leaves the image empty.
  // A bitmap resource (1, 4, 8, 16, 24 or 32 bits per pixel) of `module`.
  bool load_bitmap_resource(HMODULE module, int id);
  // A "PNG" resource (or bitmap resource) of `module` through GDI+.
  bool load_png_resource(HMODULE module, int id);
  // A file: ".bmp", a placeable ".wmf", or a module (".dll" or no
  // extension) whose bitmap resource `id` is taken (0: its first).
  bool load_file(const stringx& path, int id);
  // A whole .bmp file in memory; false unless every part lies inside it.
  bool load_bmp_bytes(const std::uint8_t* data, std::size_t size);
  // The first image of a GIF file in memory; its transparent colour (black
  // when the file declares none) becomes the image's.
  bool load_gif_bytes(const std::uint8_t* data, std::size_t size);

  bool empty() const { return !bitmap_.valid() && !metafile_.valid() && !gdiplus_.valid(); }
  int width() const { return width_; }
  int height() const { return height_; }
  // The rectangle the picture takes in `client` by the flags (with
  // `extra_flags`) and offsets.
  RECT target(const RECT& client, std::uint32_t extra_flags = 0) const;
  // Draws into `dc` (the window's client area is `client`) with the image's
  // flags plus `extra_flags`. An empty image draws nothing.
  void draw(HDC dc, const RECT& client, std::uint32_t extra_flags = 0) const;

  std::uint32_t flags = 0;
  int x_offset = 0, y_offset = 0;
  int explicit_width = 0, explicit_height = 0;
  int design_scale = 100;
  COLORREF transparent_colour = RGB(128, 128, 128);
  HWND window = nullptr;
  COLORREF background = CLR_INVALID;  // none
  HPALETTE palette = nullptr;         // realized first on palette displays; not owned
  bool deep_colour = true;            // the display has 8 or more bits per pixel

 private:
  bool adopt_dib(const BITMAPINFO* info, const void* bits);
  void draw_bitmap(HDC dc, const RECT& r, bool transparent) const;
  void clear();

  lk::scoped_bitmap bitmap_;
  lk::scoped_metafile metafile_;
  gdiplus_image gdiplus_;
  SIZE metafile_extent_ = {0, 0};
  int width_ = 0, height_ = 0;
};

// Bits per pixel of the display that `window` is on (the screen when null).
int display_bits(HWND window);

// The whole file, at most 64 MB; false when it cannot be read.
bool read_picture_file(const stringx& path, std::vector<std::uint8_t>& bytes);

}  // namespace ui

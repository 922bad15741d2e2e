// Loading and drawing of display images. Every outside bitmap is checked to
// lie inside its bytes before GDI sees it; transparent drawing builds its
// mask on every paint.
#include "ui/display_image.h"

#include "ui/gif_bitmap.h"
#include "ui/image_layout.h"
#include "ui/packed_dib.h"

namespace ui {

namespace {

// Loads a picture from a resource, from bytes or from a file and draws it into a client rectangle.
// A load clears the object first and, on success, fills one of three holders (GDI bitmap, metafile
// or GDI+ picture) along with the size in pixels. Bitmap sources have their layout checked or are
// converted from GIF, and then meet in adopt_dib. Drawing asks target for the rectangle and
// chooses its method by the holder that is filled. The palette takes part in both loading and
// drawing, so it has to be set before a bitmap is loaded.
constexpr std::size_t kMaxPictureFile = std::size_t(64) << 20;
constexpr std::uint32_t kPlaceableMetafileKey = 0x9AC6CDD7;
constexpr std::size_t kPlaceableHeader = 22;

std::int16_t s16(const std::uint8_t* p) { return std::int16_t(p[0] | (p[1] << 8)); }

// Returning FALSE ends the enumeration after the first name. A bitmap named by a string gives 0,
// which load_file takes as nothing found.
BOOL CALLBACK take_first_name(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR out) {
  *reinterpret_cast<int*>(out) = IS_INTRESOURCE(name) ? int(reinterpret_cast<ULONG_PTR>(name)) : 0;
  return FALSE;
}

}  // namespace

int display_bits(HWND window) {
  lk::scoped_window_dc dc(window);
  // Depth is bits per pixel times planes: 4 planes of 1 bit count as 4. Without a DC, 32 is
  // assumed.
  return dc.get() ? GetDeviceCaps(dc.get(), BITSPIXEL) * GetDeviceCaps(dc.get(), PLANES) : 32;
}

bool read_picture_file(const stringx& path, std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  lk::scoped_file_handle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
  LARGE_INTEGER size = {};
  // The limit of 64 MB also keeps the size within the DWORD that ReadFile takes.
  if (!file.valid() || !GetFileSizeEx(file.get(), &size) || size.QuadPart > LONGLONG(kMaxPictureFile)) return false;
  bytes.resize(std::size_t(size.QuadPart));
  DWORD got = 0;
  // An empty file succeeds with no bytes; a read that returns fewer bytes than the size counts as
  // a failure.
  if (!bytes.empty() && (!ReadFile(file.get(), bytes.data(), DWORD(bytes.size()), &got, nullptr) || got != bytes.size())) {
    bytes.clear();
    return false;
  }
  return true;
}

// Resets only the picture and its size; flags, offsets, palette and transparent colour stay for
// the next load.
void display_image::clear() {
  bitmap_.reset();
  metafile_.reset();
  gdiplus_.reset();
  width_ = height_ = 0;
}

bool display_image::adopt_dib(const BITMAPINFO* info, const void* bits) {
  lk::scoped_window_dc screen(nullptr);
  if (!screen.get()) return false;
  // CreateDIBitmap maps the colours through the palette selected in the DC, so it must be selected
  // and realized before that call.
  HPALETTE previous = palette ? SelectPalette(screen.get(), palette, FALSE) : nullptr;
  if (palette) RealizePalette(screen.get());
  bitmap_.reset(CreateDIBitmap(screen.get(), &info->bmiHeader, CBM_INIT, bits, info, DIB_RGB_COLORS));
  if (previous) SelectPalette(screen.get(), previous, FALSE);
  BITMAP b = {};
  // The size is read back from the bitmap because a DIB header may carry a negative height for
  // top-down rows.
  if (!bitmap_.valid() || !GetObjectW(bitmap_.get(), sizeof b, &b)) {
    clear();
    return false;
  }
  width_ = b.bmWidth;
  height_ = b.bmHeight;
  return true;
}

bool display_image::load_bitmap_resource(HMODULE module, int id) {
  clear();
  // Type 2 is RT_BITMAP. Such a resource has no BMP file header, so it is checked as a packed DIB
  // and its info starts at the first byte.
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(2));
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  const auto* bytes = static_cast<const std::uint8_t*>(loaded ? LockResource(loaded) : nullptr);
  dib_layout layout;
  if (!bytes || !check_packed_dib(bytes, SizeofResource(module, found), layout)) return false;
  return adopt_dib(reinterpret_cast<const BITMAPINFO*>(bytes), bytes + layout.bits_offset);
}

bool display_image::load_png_resource(HMODULE module, int id) {
  clear();
  if (!gdiplus_.load_resource(module, id)) return false;
  width_ = gdiplus_.width();
  height_ = gdiplus_.height();
  return true;
}

bool display_image::load_bmp_bytes(const std::uint8_t* data, std::size_t size) {
  clear();
  dib_layout layout;
  if (!check_bmp_file(data, size, layout)) return false;
  return adopt_dib(reinterpret_cast<const BITMAPINFO*>(data + layout.header_offset), data + layout.bits_offset);
}

bool display_image::load_gif_bytes(const std::uint8_t* data, std::size_t size) {
  clear();
  gif_picture picture;
  if (gif_to_dib(data, size, picture) != 0) return false;
  transparent_colour = picture.transparent_colour;
  const BITMAPINFO* info = reinterpret_cast<const BITMAPINFO*>(picture.dib.data());
  // The pixels follow a 40-byte header and 256 colours of 4 bytes, at offset 1064. The bitmap gets
  // its own copy of them, so the picture may go when this returns.
  return adopt_dib(info, picture.dib.data() + 40 + 256 * 4);
}

bool display_image::load_file(const stringx& path, int id) {
  clear();
  const stringx extension = path.path_extension();
  if (extension.empty() || extension.equals(L".dll")) {
    // Only its resources are used: mapped as data, no code of it runs.
    lk::scoped_module module(LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    if (!module.valid()) return false;
    // An id of 0 asks for the first bitmap in the module; the callback writes its number into id
    // itself.
    if (id == 0) EnumResourceNamesW(module.get(), MAKEINTRESOURCEW(2), take_first_name, LONG_PTR(&id));
    return id != 0 && load_bitmap_resource(module.get(), id);
  }
  std::vector<std::uint8_t> bytes;
  if (extension.equals(L".bmp")) return read_picture_file(path, bytes) && load_bmp_bytes(bytes.data(), bytes.size());
  if (!extension.equals(L".wmf") || !read_picture_file(path, bytes) || bytes.size() <= kPlaceableHeader) return false;
  const std::uint8_t* p = bytes.data();
  const std::uint32_t key = p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
  if (key != kPlaceableMetafileKey) return false;
  // The 22-byte placeable header is not part of the metafile format GDI reads, so only the bytes
  // after it are passed on.
  metafile_.reset(SetMetaFileBitsEx(UINT(bytes.size() - kPlaceableHeader), p + kPlaceableHeader));
  if (!metafile_.valid()) return false;
  // The header holds the bounding box as left, top, right and bottom at 6, 8, 10 and 12, and the
  // units per inch at 14. A box 2880 units wide at 1440 per inch becomes 2880 * 96 / 1440 = 192
  // pixels; with 0 per inch the units are taken as pixels.
  metafile_extent_ = {s16(p + 10) - s16(p + 6), s16(p + 12) - s16(p + 8)};
  const int inch = std::uint16_t(s16(p + 14));
  width_ = inch ? MulDiv(metafile_extent_.cx, 96, inch) : metafile_extent_.cx;
  height_ = inch ? MulDiv(metafile_extent_.cy, 96, inch) : metafile_extent_.cy;
  return true;
}

RECT display_image::target(const RECT& client, std::uint32_t extra_flags) const {
  const std::uint32_t all = flags | extra_flags;
  const int_size size = draw_size({width_, height_}, all, explicit_width, explicit_height);
  const int_rect r = place_image({client.left, client.top, client.right, client.bottom}, size, all, x_offset, y_offset);
  return {r.left, r.top, r.right, r.bottom};
}

void display_image::draw_bitmap(HDC dc, const RECT& r, bool transparent) const {
  const int w = r.right - r.left, h = r.bottom - r.top;
  lk::scoped_memory_dc source(CreateCompatibleDC(dc));
  if (!source.valid()) return;
  lk::scoped_selection picture(source.get(), bitmap_.get());
  const bool stretched = w != width_ || h != height_;
  if (!transparent) {
    if (!stretched) {
      BitBlt(dc, r.left, r.top, w, h, source.get(), 0, 0, SRCCOPY);
      return;
    }
    const int old_mode = SetStretchBltMode(dc, HALFTONE);
    // GDI asks for the brush origin to be set again after HALFTONE is chosen, or its brushes may
    // be misaligned.
    SetBrushOrgEx(dc, 0, 0, nullptr);
    StretchBlt(dc, r.left, r.top, w, h, source.get(), 0, 0, width_, height_, SRCCOPY);
    SetStretchBltMode(dc, old_mode);
    return;
  }
  // The mask is white where the picture has its transparent colour: the
  // target keeps those pixels (AND), the picture with them made black adds
  // the others (OR).
  lk::scoped_bitmap mask(CreateBitmap(width_, height_, 1, 1, nullptr));
  lk::scoped_bitmap cut(CreateCompatibleBitmap(dc, width_, height_));
  lk::scoped_memory_dc mask_dc(CreateCompatibleDC(dc)), cut_dc(CreateCompatibleDC(dc));
  if (!mask.valid() || !cut.valid() || !mask_dc.valid() || !cut_dc.valid()) return;
  // Declared after the bitmaps and DCs: destruction runs in reverse, so the selections end before
  // the objects they use are deleted.
  lk::scoped_selection mask_selected(mask_dc.get(), mask.get());
  lk::scoped_selection cut_selected(cut_dc.get(), cut.get());
  // The 0x02 in the high byte makes this a PALETTERGB value, matched to the nearest palette entry,
  // as the picture's own colours were mapped on loading.
  const COLORREF key = (palette && !deep_colour) ? (0x02000000 | transparent_colour) : transparent_colour;
  const COLORREF old_bk = SetBkColor(source.get(), key);
  // Copying colour to monochrome sets a bit to 1 where the pixel equals the source DC's background
  // colour and to 0 elsewhere, so the key must be set before this.
  BitBlt(mask_dc.get(), 0, 0, width_, height_, source.get(), 0, 0, SRCCOPY);
  SetBkColor(source.get(), old_bk);
  BitBlt(cut_dc.get(), 0, 0, width_, height_, source.get(), 0, 0, SRCCOPY);
  // Copying monochrome to colour paints 0 bits in the text colour and 1 bits in the background
  // colour; black and white turn the mask into all-zero or all-one pixels for the bitwise
  // operations. The target DC needs the same below.
  SetTextColor(cut_dc.get(), RGB(0, 0, 0));
  SetBkColor(cut_dc.get(), RGB(255, 255, 255));
  BitBlt(cut_dc.get(), 0, 0, width_, height_, mask_dc.get(), 0, 0, 0x00220326);  // target AND NOT mask
  const COLORREF old_text = SetTextColor(dc, RGB(0, 0, 0));
  const COLORREF old_back = SetBkColor(dc, RGB(255, 255, 255));
  // AND has to come before OR. A picture value 0xC0 over 0x40 gives 0x40 AND 0 = 0, then 0 OR 0xC0
  // = 0xC0; a transparent pixel gives 0x40 AND 0xFF, then OR 0, and stays 0x40.
  StretchBlt(dc, r.left, r.top, w, h, mask_dc.get(), 0, 0, width_, height_, SRCAND);
  StretchBlt(dc, r.left, r.top, w, h, cut_dc.get(), 0, 0, width_, height_, SRCPAINT);
  SetTextColor(dc, old_text);
  SetBkColor(dc, old_back);
}

void display_image::draw(HDC dc, const RECT& client, std::uint32_t extra_flags) const {
  if (empty()) return;
  const std::uint32_t all = flags | extra_flags;
  const RECT r = target(client, extra_flags);
  const int w = r.right - r.left, h = r.bottom - r.top;
  HPALETTE previous = palette ? SelectPalette(dc, palette, FALSE) : nullptr;
  if (palette) RealizePalette(dc);
  if (gdiplus_.valid()) {
    gdiplus_.draw(dc, r.left, r.top, w, h);
  } else if (metafile_.valid()) {
    // The saved state brings back the mapping set here and whatever the metafile's own records
    // change in the DC.
    const int saved = SaveDC(dc);
    // The mode comes first because the extents set next count only in a scalable mode; they map
    // the metafile's box onto w by h pixels.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, metafile_extent_.cx, metafile_extent_.cy, nullptr);
    SetViewportExtEx(dc, w, h, nullptr);
    SetViewportOrgEx(dc, r.left, r.top, nullptr);
    PlayMetaFile(dc, metafile_.get());
    RestoreDC(dc, saved);
  } else {
    draw_bitmap(dc, r, (all & image_flag::transparent) != 0);
  }
  if (previous) SelectPalette(dc, previous, FALSE);
}

}  // namespace ui

// The splash window and its picture. The picture becomes a DIB section so
// that its colour table can make the palette of a 256-colour display; the
// window paints it whenever its background is erased.
#include "ui/splash.h"

#include <cstring>
#include <vector>

#include "foundation/scoped_handles.h"
#include "resources/picture_ids.h"
#include "ui/display_image.h"
#include "ui/gif_bitmap.h"
#include "ui/splash_palette.h"

namespace ui {

namespace {

// The one splash of the process. The window paints from the bitmap and palette held here, so they
// must outlive it; hide_splash destroys it before releasing them.
struct splash_state {
  lk::scoped_bitmap bitmap;
  lk::scoped_palette palette;
  HWND window = nullptr;
  SIZE size = {0, 0};
  bool shown = false;
};

splash_state& splash() {
  static splash_state state;
  return state;
}

// The first image of a GIF file as a DIB section.
HBITMAP gif_bitmap(const stringx& path) {
  std::vector<std::uint8_t> bytes;
  gif_picture picture;
  // gif_to_dib returns 0 on success.
  if (!read_picture_file(path, bytes) || gif_to_dib(bytes.data(), bytes.size(), picture) != 0) return nullptr;
  void* bits = nullptr;
  const auto* info = reinterpret_cast<const BITMAPINFO*>(picture.dib.data());
  HBITMAP bitmap = CreateDIBSection(nullptr, info, DIB_RGB_COLORS, &bits, nullptr, 0);
  // The pixels follow a 40-byte header and a full table of 256 four-byte colours, so they start at
  // byte 1064. CreateDIBSection takes the format and colours from info but allocates its own
  // pixels, which are filled here.
  const std::size_t header = 40 + 256 * 4;
  if (bitmap && bits) std::memcpy(bits, picture.dib.data() + header, picture.dib.size() - header);
  return bitmap;
}

}  // namespace

// The bitmap's table goes between the static colours, which the rest of the
// desktop keeps using.
HPALETTE make_splash_palette(HBITMAP bitmap, int display_bits) {
  if (display_bits > 8) return nullptr;
  lk::scoped_window_dc screen_dc(nullptr);
  HDC screen = screen_dc.get();
  DIBSECTION dib = {};
  if (!GetObjectW(bitmap, sizeof dib, &dib)) return nullptr;
  if (dib.dsBmih.biBitCount > 8) return CreateHalftonePalette(screen);
  lk::scoped_memory_dc dc(CreateCompatibleDC(screen));
  // GetDIBColorTable reads the table of the bitmap selected into the DC, hence this selection.
  lk::scoped_selection selected(dc.get(), bitmap);
  RGBQUAD table[256];
  const UINT count = GetDIBColorTable(dc.get(), 0, 256, table);
  std::vector<gif_colour> colours;
  for (UINT i = 0; i < count; ++i) colours.push_back({table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue});
  // The static colours are the first ten and last ten of the 256 system entries: 0-9 and 246-255.
  PALETTEENTRY system[20] = {};
  GetSystemPaletteEntries(screen, 0, 10, system);
  GetSystemPaletteEntries(screen, 246, 10, system + 10);
  gif_colour statics[20];
  for (int i = 0; i < 20; ++i) statics[i] = {system[i].peRed, system[i].peGreen, system[i].peBlue};
  const std::vector<gif_colour> entries = splash_palette(colours, statics);
  // A LOGPALETTE with all its 256 entries.
  struct {
    // The fields must keep the layout of LOGPALETTE, which declares just one entry; the cast below
    // relies on it.
    WORD version, count;
    PALETTEENTRY entries[256];
  } logical = {0x300, 256, {}};
  for (int i = 0; i < 256; ++i)
    logical.entries[i] = {entries[i].red, entries[i].green, entries[i].blue, BYTE(i >= 10 && i < 246 ? PC_NOCOLLAPSE : 0)};
  return CreatePalette(reinterpret_cast<const LOGPALETTE*>(&logical));
}

namespace {

void paint(HDC dc) {
  splash_state& s = splash();
  // The palette has to be selected and realized before the copy for the picture's colours to be
  // mapped through it. The caller's palette is put back at the end.
  HPALETTE previous = s.palette.valid() ? SelectPalette(dc, s.palette.get(), FALSE) : nullptr;
  if (previous) RealizePalette(dc);
  lk::scoped_memory_dc source(CreateCompatibleDC(dc));
  // Declared after the memory DC, so the selection ends before the DC goes.
  lk::scoped_selection selected(source.get(), s.bitmap.get());
  BitBlt(dc, 0, 0, s.size.cx, s.size.cy, source.get(), 0, 0, SRCCOPY);
  if (previous) SelectPalette(dc, previous, FALSE);
}

INT_PTR CALLBACK splash_procedure(HWND window, UINT message, WPARAM wparam, LPARAM) {
  splash_state& s = splash();
  switch (message) {
    case WM_INITDIALOG: {
      RECT desktop;
      GetWindowRect(GetDesktopWindow(), &desktop);
      // The window gets exactly the picture's size: 600 pixels wide on a 1920 pixel desktop, it
      // starts 660 from the left.
      SetWindowPos(window, nullptr, desktop.left + (desktop.right - desktop.left - s.size.cx) / 2,
                   desktop.top + (desktop.bottom - desktop.top - s.size.cy) / 2, s.size.cx, s.size.cy,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return TRUE;
    }
    case WM_ERASEBKGND:
      paint(reinterpret_cast<HDC>(wparam));
      // A dialog procedure's return value only says the message was handled; the 1 that reports
      // the background as erased goes through DWLP_MSGRESULT.
      SetWindowLongPtrW(window, DWLP_MSGRESULT, 1);
      return TRUE;
    case WM_QUERYNEWPALETTE:
    case WM_PALETTECHANGED:
      // A palette change this window caused itself is skipped, since repainting realizes the
      // palette again and could repeat without end.
      if (s.palette.valid() && !(message == WM_PALETTECHANGED && HWND(wparam) == window)) InvalidateRect(window, nullptr, TRUE);
      return s.palette.valid();
  }
  return FALSE;
}

}  // namespace

bool show_splash(const stringx& path) {
  if (path.empty() || GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return false;
  splash_state& s = splash();
  // An earlier splash goes before its bitmap is replaced. A path that fails the test above leaves
  // it showing.
  hide_splash(true);
  // A DIB section keeps the file's colour table, which make_splash_palette reads.
  s.bitmap.reset(static_cast<HBITMAP>(
      LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION)));
  if (!s.bitmap.valid()) s.bitmap.reset(gif_bitmap(path));
  BITMAP b = {};
  if (!s.bitmap.valid() || !GetObjectW(s.bitmap.get(), sizeof b, &b)) {
    s.bitmap.reset();
    return false;
  }
  s.size = {b.bmWidth, b.bmHeight};
  // Size and palette must be set before the window is created: WM_INITDIALOG arrives during that
  // call and uses the size.
  s.palette.reset(make_splash_palette(s.bitmap.get(), display_bits(nullptr)));
  s.window = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_SPLASH), nullptr, splash_procedure, 0);
  if (!s.window) {
    hide_splash(true);
    return false;
  }
  ShowWindow(s.window, SW_SHOW);
  SetForegroundWindow(s.window);
  // Paints at once, without waiting for a message loop to run.
  UpdateWindow(s.window);
  s.shown = true;
  return true;
}

void hide_splash(bool destroy) {
  splash_state& s = splash();
  if (s.window) ShowWindow(s.window, SW_HIDE);
  s.shown = false;
  // Hidden only, the window and picture stay, so splash_window still returns the window while
  // splash_shown is false.
  if (!destroy) return;
  if (s.window) DestroyWindow(s.window);
  s.window = nullptr;
  s.bitmap.reset();
  s.palette.reset();
}

bool splash_shown() { return splash().shown; }
HWND splash_window() { return splash().window; }

void place_beside_splash(HWND dialog) {
  if (!splash_shown() || !dialog) return;
  RECT area, r;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  GetWindowRect(dialog, &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  // With a work area ending at 1920 by 1040, a dialog of 400 by 200 goes to 1420, 740. The work
  // area leaves out the taskbar.
  SetWindowPos(dialog, nullptr, area.right - w - h / 2, area.bottom - h - h / 2, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace ui

// The splash window: the package's splash picture (a bitmap file, or the
// first image of a GIF file) in a frameless window centered on the desktop,
// shown before the first dialog for at least the splash time.
#pragma once
#include <windows.h>

#include "foundation/stringx.h"

namespace ui {

// Shows the picture at `path`; false (and nothing shown) when the path is
// empty, names nothing, or holds neither a bitmap nor a readable GIF.
bool show_splash(const stringx& path);
// Hides the splash window, destroying it (and its picture) when asked.
void hide_splash(bool destroy);
// True while a splash picture is shown.
bool splash_shown();
// The splash window, or null.
HWND splash_window();
// The palette of `bitmap` (a DIB section) for a display of `display_bits`
// bits per pixel: none above 8 bits; a halftone palette for a bitmap of
// more than 8 bits; else 256 entries holding the bitmap's colours.
HPALETTE make_splash_palette(HBITMAP bitmap, int display_bits);
// Moves `dialog` to the bottom-right corner of the desktop, half its own
// height away from the right and the bottom edges, while a splash shows.
void place_beside_splash(HWND dialog);

}  // namespace ui

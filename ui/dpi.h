// The screen's DPI as a percentage of 96, for sizing the page pictures.
#pragma once

namespace ui {

// MulDiv(dpi, 100, 96), computed once: the effective DPI of the monitor
// nearest to (1, 1) through Shcore when the system has it (96 when that
// call fails), else the screen's logical pixels per inch.
int dpi_percent();

}  // namespace ui

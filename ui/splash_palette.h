// The palette of a splash bitmap on a display of 256 colours or fewer: all
// of a 256-colour table, or up to 236 colours between the system's 20
// static colours. Pure code.
#pragma once
#include <vector>

#include "ui/gif_reader.h"

namespace ui {

// 256 entries. `bitmap` is the bitmap's colour table, `system_colours` the
// system palette's 20 static entries (first 10, then last 10).
std::vector<gif_colour> splash_palette(const std::vector<gif_colour>& bitmap, const gif_colour (&system_colours)[20]);

}  // namespace ui

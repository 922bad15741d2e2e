// Keeping the static colours at both ends of a palette lets the system
// show the rest of the desktop correctly while the splash has the others.
#include "ui/splash_palette.h"

namespace ui {

std::vector<gif_colour> splash_palette(const std::vector<gif_colour>& bitmap, const gif_colour (&system_colours)[20]) {
  if (bitmap.size() >= 256) return std::vector<gif_colour>(bitmap.begin(), bitmap.begin() + 256);
  std::vector<gif_colour> p(256, gif_colour{0, 0, 0});
  for (int i = 0; i < 10; ++i) {
    p[i] = system_colours[i];
    p[246 + i] = system_colours[10 + i];
  }
  const std::size_t n = bitmap.size() < 236 ? bitmap.size() : 236;
  for (std::size_t i = 0; i < n; ++i) p[10 + i] = bitmap[i];
  return p;
}

}  // namespace ui

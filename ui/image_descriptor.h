// Image descriptors, the texts that name a picture for a dialog's image
// control: "@@id;scale" for a PNG resource drawn through GDI+, or
// names or ids with options (transparent, border, colours, scale). Pure code.
#pragma once
#include "foundation/stringx.h"
#include "ui/skin_values.h"

namespace ui {

struct image_descriptor {
  bool png_resource = false;  // the "@@" form
  int resource_id = 0;        // of the "@@" form
  bool numeric = false;       // names[] are bitmap resource ids of the launcher
  int ids[2] = {0, 0};        // 0: none
  stringx names[2];           // file names; the second is for displays with more colours
  bool transparent = false;
  bool border = false;
  bool has_background = false;
  colour_ref background = 0;
  bool has_transparent_colour = false;
  colour_ref transparent_colour = 0;
  int scale = 100;            // DPI percentage the picture was made for
};

// Parses `text`; false when it names no picture (its first field is empty).
bool parse_image_descriptor(const stringx& text, image_descriptor& out);

}  // namespace ui

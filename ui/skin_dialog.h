// Skinned dialogs: a dialog's section of the loaded skin composed into one
// background picture, push buttons drawn with the skin's pictures, labels,
// check boxes and group boxes made transparent over it, texts coloured. The
// skin changes how the controls look, never what they do.
#pragma once
#include <windows.h>

#include <cstdint>
#include <map>
#include <vector>

#include "foundation/scoped_handles.h"
#include "ui/skin_registry.h"

namespace ui {

// Sent to a skinned dialog by a push button that draws its focus rectangle:
// wParam is its control id (the dialog's own DM_SETDEFID, so Enter presses it).
constexpr UINT kSkinButtonFocus = WM_USER + 1;

struct skin_request {
  HWND dialog = nullptr;
  const char* name = "";    // the dialog's section name; its first 99 characters count
  std::uint16_t language = 0;  // the product language, 0 for US English (1033)
};

// What a dialog keeps while it is skinned (the "PROP_PSKIN" property of its
// window points to it); it goes with the dialog's WM_DESTROY.
struct skin_dialog_state {
  struct icon {
    HICON handle;
    RECT place;  // in the dialog's client coordinates
    int id;
  };
  struct button_size {
    int explicit_width = 0, explicit_height = 0;  // for its pictures, thousandths of a percent
  };
  // What the skin made for a child control: the background brush of a
  // label, check box, radio button or group box over the picture, or the
  // picture sizes of a push button.
  struct control {
    lk::scoped_brush brush;
    button_size size;
  };
  const skin_registry* registry = nullptr;
  const skin_section* section = nullptr;
  HWND dialog = nullptr;
  lk::scoped_memory_dc offscreen;         // the composed background
  lk::scoped_bitmap offscreen_bitmap;
  HGDIOBJ offscreen_previous = nullptr;
  SIZE size = {0, 0};
  int horizontal_unit = 0, vertical_unit = 0;    // pixels of 4 and of 8 dialog units
  int horizontal_scale = 100000, vertical_scale = 100000;
  std::map<HWND, control> controls;
  std::vector<icon> icons;
  WNDPROC old_procedure = nullptr;

  ~skin_dialog_state();
};

// Skins the request's dialog with its section (name, then "-%04x" of the
// language when not 0). False, with the dialog unchanged, when no skin is
// loaded or no section fits.
bool apply_skin(const skin_registry& registry, const skin_request& request);

// The dialogs' one call while they initialise: skins `dialog` as section
// `name` with the process's skin (1033 counts as US English, 0).
bool skin_dialog(HWND dialog, const char* name, std::uint16_t product_language);

// The state of a skinned dialog, or null.
const skin_dialog_state* skin_state(HWND dialog);

}  // namespace ui

// The writable copy of a dialog template that every launcher dialog is
// created from: the language's font in place of Tahoma 8, and the
// right-to-left layout bit for right-to-left languages. Pure code: no
// Win32 call, so the host build checks it under the sanitizers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ui {

// What to change in a template; a null face keeps the template's font.
struct dialog_template_edit {
  const wchar_t* face = nullptr;  // cut to 31 characters
  unsigned short point_size = 8;
  bool right_to_left = false;
};

// Extra room of the copy beyond the resource: a face of 31 characters and
// the realignment of the items after it always fit.
constexpr std::size_t dialog_template_room = 64;

// The font record of a template, as read back (for checks and tests).
struct dialog_template_font {
  bool present = false;
  unsigned short point_size = 0;
  std::vector<wchar_t> face;  // without the terminating zero
  std::size_t items_offset = 0;  // where the first item starts (4-byte aligned)
};

// Copies `size` bytes of a DIALOG or DIALOGEX template and applies `edit`:
// a Tahoma 8 font record is rewritten with the new face and size (the set-font
// style bit set, the items after it moved to keep their 4-byte alignment),
// and the right-to-left bit joins the extended style. A template with
// another font keeps it. A template that cannot be read is copied unchanged
// (the system then refuses it or shows it as it is).
std::vector<std::uint8_t> prepare_dialog_template(const void* resource, std::size_t size,
                                                  const dialog_template_edit& edit);

// Reads the font record of a template; `present` is false without one or
// for a template that cannot be read.
dialog_template_font read_dialog_template_font(const std::uint8_t* bytes, std::size_t size);

// The extended style of a template, 0 when it cannot be read.
std::uint32_t dialog_template_ex_style(const std::uint8_t* bytes, std::size_t size);

}  // namespace ui

// The process's skin: the package file unscrambled, its description read
// into sections, its pictures decoded once. Loaded once by the start-up
// stage; the skinned dialogs only read it.
#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

#include "foundation/stringx.h"
#include "ui/skin_description.h"
#include "ui/skin_package.h"

namespace ui {

class skin_registry {
 public:
  skin_description description;
  std::vector<std::uint8_t> content;     // the unscrambled package
  stringx description_path;              // the temporary skin.ini while loading
  // The picture entries in package order, pointing into `content`; a name
  // (without regard to case) finds its last entry. Emptied at the end of
  // loading.
  std::vector<skin_entry> picture_entries;
  int version = 1;
  // SetWindowTheme of uxtheme.dll, or null; themed controls: visual styles
  // apply to controls (GetThemeAppProperties bit 0x2).
  HRESULT(WINAPI* set_window_theme)(HWND, LPCWSTR, LPCWSTR) = nullptr;
  bool themed_controls = false;
  bool loaded = false;
};

// The process's registry, made on the first call (the theme library is
// looked up then). It is never released.
skin_registry& get_skin_registry();

// Unscrambles `path` and reads its entries and description. With `once`
// and a skin already loaded, does nothing and returns true. False (no
// sections exist then) when the file cannot be opened or mapped, when its
// entries are damaged, when it has no "skin.ini", or when the temporary
// copy of the description cannot be written into `folder`.
bool load_skin(skin_registry& registry, const stringx& path, const stringx& folder, bool once);

// What unscramble_package hands the transformed bytes to.
class package_receiver {
 public:
  virtual void receive(const std::uint8_t* bytes, std::size_t count) = 0;

 protected:
  ~package_receiver() = default;
};

// Maps `path` and hands the transformed bytes to `receiver`: with
// `keep_file` a copy-on-write view (the file opened for reading only),
// without it a writable view that changes the file in place. False when the
// file cannot be opened or mapped (an empty file cannot be mapped); the
// receiver is then not called.
bool unscramble_package(const stringx& path, const char* key_text, std::size_t key_length,
                        scramble_direction direction, bool keep_file, package_receiver& receiver);

// The section a dialog uses, and the section one inherits from; null when
// there is none (no skin was loaded).
const skin_section* find_skin_section(const skin_registry& registry, const skin_section_name& name);
const skin_section* fallback_skin_section(const skin_registry& registry, const skin_section_name& name);

}  // namespace ui

// The seams through which the pictures and skins reach the launcher's
// windows: loading the package's skin, the splash picture, the skin's
// changes to a page and the picture a page names in its control 1200.
// Installed once at start-up by the code that draws them; until then (and in
// tests) every hook does nothing, and the windows show their plain layout.
#pragma once
#include <windows.h>

#include <cstdint>
#include <memory>

#include "foundation/stringx.h"
#include "contracts/setup_settings.h"

namespace ui {

// A picture attached to a page; released with the page's window.
class page_image {
 public:
  virtual ~page_image() = default;
};

struct decoration_hooks {
  // Loads the skin file copied for the run: 0 or an HRESULT.
  std::int32_t (*load_skin)(const CSetupSettings& settings, const stringx& skin_file) = nullptr;
  // Shows the package's splash picture; true when one is shown.
  bool (*show_splash)(const CSetupSettings& settings) = nullptr;
  // Hides the splash picture, destroying it when asked.
  void (*hide_splash)(bool destroy) = nullptr;
  // Applies the loaded skin to a page ("language", "sbs", "progress").
  void (*apply_skin)(HWND page, const wchar_t* page_name) = nullptr;
  // The picture of the page's control 1200, or none.
  std::unique_ptr<page_image> (*attach_page_image)(HWND page) = nullptr;
};

// Replaces the hooks (a hook left null does nothing).
void set_decoration_hooks(const decoration_hooks& hooks);
const decoration_hooks& current_decoration_hooks();

// The hooks' calls, each a no-op while its hook is not installed.
std::int32_t load_skin(const CSetupSettings& settings, const stringx& skin_file);
bool show_splash(const CSetupSettings& settings);
void hide_splash(bool destroy);
void apply_skin(HWND page, const wchar_t* page_name);
std::unique_ptr<page_image> attach_page_image(HWND page);

}  // namespace ui

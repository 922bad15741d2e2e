// Storage and calls of the decoration hooks.
#include "ui/decoration_hooks.h"

namespace ui {
namespace {
// Keeps one table of function pointers and forwards each call through it, testing the pointer
// first so that an empty entry gives a neutral answer: 0, false, null or no action.
decoration_hooks g_hooks;
}

void set_decoration_hooks(const decoration_hooks& hooks) { g_hooks = hooks; }
// Refers to the live table: copy it before a replacement if the old hooks are to be put back.
const decoration_hooks& current_decoration_hooks() { return g_hooks; }

std::int32_t load_skin(const CSetupSettings& settings, const stringx& skin_file) {
  return g_hooks.load_skin ? g_hooks.load_skin(settings, skin_file) : 0;
}
bool show_splash(const CSetupSettings& settings) { return g_hooks.show_splash && g_hooks.show_splash(settings); }
void hide_splash(bool destroy) {
  if (g_hooks.hide_splash) g_hooks.hide_splash(destroy);
}
void apply_skin(HWND page, const wchar_t* page_name) {
  if (g_hooks.apply_skin) g_hooks.apply_skin(page, page_name);
}
std::unique_ptr<page_image> attach_page_image(HWND page) {
  return g_hooks.attach_page_image ? g_hooks.attach_page_image(page) : nullptr;
}

}  // namespace ui

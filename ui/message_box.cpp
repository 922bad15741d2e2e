// The launcher's message box and window caption, in the chosen language.
#include "ui/message_box.h"

#include "resources/ui_ids.h"
#include "ui/dialog.h"
#include "ui/string_table.h"

// Builds the caption and shows the launcher's messages with it. A quiet run leaves message_box
// before any text is loaded; otherwise setup_title and message_box_type supply the caption and the
// reading direction.
stringx setup_title(const CSetupSettings& s) {
  stringx title = s.product_name.empty() ? load_string(s, IDS_WIZARD)
                                         : load_string_format(s, IDS_PRODUCT_WIZARD, s.product_name.c_str());
  // A product name or loaded text that already contains the word is not given it twice.
  if (title.find(L"Larkspan") < 0) title += L" Larkspan Wizard";
  return title;
}

UINT message_box_type(const CSetupSettings& s, UINT type) {
  return ui::right_to_left(s) ? type | MB_RTLREADING | MB_RIGHT : type;
}

int message_box(const CSetupSettings& s, HWND owner, const stringx& text, UINT type, int silent_result, unsigned flags) {
  if (s.quiet() && !(flags & message_box_always)) return silent_result;
  return MessageBoxW(owner, text.c_str(), setup_title(s).c_str(), message_box_type(s, type));
}

// The launcher's message box and window caption, in the chosen language.
#include "ui/message_box.h"

#include "ui/string_table.h"

stringx setup_title(const CSetupSettings& s) {
  stringx title = s.product_name.empty() ? load_string(s, 1815) : load_string_format(s, 1887, s.product_name.c_str());
  if (title.find(L"Larkspan") < 0) title += L" Larkspan Wizard";
  return title;
}

int message_box(const CSetupSettings& s, HWND owner, const stringx& text, UINT type, int silent_result, unsigned flags) {
  if (s.quiet() && !(flags & message_box_always)) return silent_result;
  if (s.rtl_languages.count(s.ui_language)) type |= MB_RTLREADING | MB_RIGHT;
  return MessageBoxW(owner, text.c_str(), setup_title(s).c_str(), type);
}

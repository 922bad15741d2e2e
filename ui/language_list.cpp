// The entries of the language lists.
#include "ui/language_list.h"

#include <cwchar>

#include "ui/language_names.h"

namespace ui {

// Pairs the supported language ids with their display names and loads them into a list box or
// drop-down list. The id travels as item data, so the choice can be read back after the control
// has reordered the names. Preselection goes by text: current_language_name turns the current id
// into the name that fill_language_control then searches for.
std::vector<language_entry> offered_languages(const CSetupSettings& settings) {
  // Made at its size and filled in place: no growth code for the entries.
  std::vector<language_entry> entries(settings.supported_languages.size());
  auto e = entries.begin();
  for (langid id : settings.supported_languages) {
    e->id = id;
    e->name = language_display_name(settings, id);
    ++e;
  }
  return entries;
}

stringx current_language_name(const std::vector<language_entry>& entries, langid current) {
  for (const auto& e : entries)
    if (e.id == current) return e.name;
  return stringx();
}

void fill_language_control(HWND control, bool combo, const std::vector<language_entry>& entries, langid current) {
  const UINT add = combo ? CB_ADDSTRING : LB_ADDSTRING, set_data = combo ? CB_SETITEMDATA : LB_SETITEMDATA;
  const UINT count_of = combo ? CB_GETCOUNT : LB_GETCOUNT, length_of = combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN;
  const UINT text_of = combo ? CB_GETLBTEXT : LB_GETTEXT, select = combo ? CB_SETCURSEL : LB_SETCURSEL;
  for (const auto& e : entries) {
    LRESULT at = SendMessageW(control, add, 0, reinterpret_cast<LPARAM>(e.name.c_str()));
    // The add message answers the index the string received, which in a sorting control may lie
    // before earlier entries, so the id is attached at once. A negative answer means nothing was
    // added.
    if (at >= 0) SendMessageW(control, set_data, WPARAM(at), LPARAM(e.id));
  }
  // The control sorted itself; the current language is found by its exact name.
  const stringx name = current_language_name(entries, current);
  // Index 0 stays selected when the name is empty or matches no entry.
  LRESULT selected = 0;
  const LRESULT count = SendMessageW(control, count_of, 0, 0);
  for (LRESULT i = 0; i < count && !name.empty(); ++i) {
    std::vector<wchar_t> text(size_t(SendMessageW(control, length_of, WPARAM(i), 0)) + 1);
    SendMessageW(control, text_of, WPARAM(i), reinterpret_cast<LPARAM>(text.data()));
    if (std::wcscmp(text.data(), name.c_str()) == 0) {
      selected = i;
      break;
    }
  }
  SendMessageW(control, select, WPARAM(selected), 0);
}

}  // namespace ui

// String-table lookup by language from the engine's own module.
#include "engine/engine_strings.h"

#include <cwchar>

#include "engine/session.h"

namespace lkengine {
namespace {

// Entry `id` of the RT_STRING block that holds it, in exactly `language`.
bool block_text(HMODULE module, unsigned id, LANGID language, std::wstring* text) {
  // Resource type 6 is RT_STRING. Blocks hold sixteen ids and are numbered from 1: id 1006 is
  // entry 14 of block 63.
  HRSRC found = FindResourceExW(module, MAKEINTRESOURCEW(6), MAKEINTRESOURCEW(id / 16 + 1), language);
  if (!found) return false;
  HGLOBAL loaded = LoadResource(module, found);
  const WCHAR* p = loaded ? static_cast<const WCHAR*>(LockResource(loaded)) : nullptr;
  if (!p) return false;
  const WCHAR* end = p + SizeofResource(module, found) / sizeof(WCHAR);
  // Sixteen counted strings; skip to ours.
  for (unsigned i = 0; i < id % 16 && p < end; ++i) p += 1 + *p;
  // An id without a text has length zero in its block; it counts as not found, so that the caller
  // tries the next language.
  if (p >= end || *p == 0 || p + 1 + *p > end) return false;
  text->assign(p + 1, *p);
  return true;
}

}  // namespace

LANGID selected_language(const std::wstring& command_line) {
  std::size_t at = command_line.find(L"-sel_lang");
  if (at == std::wstring::npos) return 0x0409;
  // Skips the nine characters of the switch; parsing stops at the first character that is no hex
  // digit.
  return LANGID(wcstoul(command_line.c_str() + at + 9, nullptr, 16));
}

bool is_right_to_left(LANGID language) {
  switch (PRIMARYLANGID(language)) {
    case LANG_ARABIC: case LANG_HEBREW: case LANG_FARSI: case LANG_URDU:
      return true;
    default:
      return false;
  }
}

std::wstring engine_text(unsigned id, LANGID language) {
  HMODULE module = current_session().module;
  std::wstring text;
  // For Swiss German 0x0807 the order is 0x0807, 0x0407, 0x0409.
  const LANGID tries[] = {language, MAKELANGID(PRIMARYLANGID(language), SUBLANG_DEFAULT),
                          MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)};
  for (LANGID l : tries)
    if (block_text(module, id, l, &text)) return text;
  return text;
}

std::wstring engine_text(unsigned id, LANGID language, const std::wstring& insert) {
  std::wstring text = engine_text(id, language);
  std::size_t at = text.find(L"%s");
  // Only the first marker is replaced and the insert is not searched again, so a product name may
  // itself contain "%s".
  if (at != std::wstring::npos) text.replace(at, 2, insert);
  return text;
}

}  // namespace lkengine

// Text lookup by id: the language's string file, then the RT_STRING blocks
// built into the launcher; and the dialog font of a language.
#include "ui/string_table.h"

#include <windows.h>

#include "foundation/inifile.h"
#include "ui/text_format.h"

namespace {

// Without installed settings there is no string file: the texts are the
// running program's table in the neutral language (0), the font Tahoma 8.
const CSetupSettings* g_current_settings = nullptr;

stringx language_section(langid language) { return stringx::formatted(L"0x%04x", unsigned(language)); }

// Entry id % 16 of the block id / 16 + 1 in one language; each entry is a
// length followed by that many characters, an empty entry a zero length.
stringx string_from_block(HMODULE module, langid language, unsigned id) {
  // Sixteen strings share a block: id 100 is entry 100 % 16 = 4 of block 100 / 16 + 1 = 7.
  HRSRC found = FindResourceExW(module, RT_STRING, MAKEINTRESOURCEW(id / 16 + 1), language);
  if (!found) return stringx();
  HGLOBAL loaded = LoadResource(module, found);
  const WCHAR* p = loaded ? static_cast<const WCHAR*>(LockResource(loaded)) : nullptr;
  if (!p) return stringx();
  const WCHAR* end = p + SizeofResource(module, found) / sizeof(WCHAR);
  for (unsigned i = 0; i < id % 16; ++i) {
    if (p >= end) return stringx();
    // Steps over the length and the characters it counts; a length that overshoots the block is
    // caught by the next comparison with end.
    p += 1 + *p;
  }
  // end - p - 1 is the room left after the length, so a text running past the block counts as
  // missing.
  if (p >= end || *p > end - p - 1) return stringx();
  return stringx(p + 1, *p);
}

}  // namespace

void set_current_settings(const CSetupSettings* settings) { g_current_settings = settings; }

const CSetupSettings* current_settings() { return g_current_settings; }

stringx language_file_name(langid language) { return stringx::formatted(L"0x%04x.ini", unsigned(language)); }

stringx language_file_path(const CSetupSettings& settings, langid language) {
  if (settings.ini_path.empty()) return stringx();
  stringx path = settings.ini_path.path_directory();
  path.append_path(language_file_name(language).c_str());
  return path;
}

stringx builtin_string(void* module, langid language, unsigned id) {
  zString::error_scope keep;
  if (id > 0xFFFF) return stringx();
  HMODULE m = module ? static_cast<HMODULE>(module) : GetModuleHandleW(nullptr);
  const langid order[] = {language, langid(language | 0x400), 0x400, 0};
  for (std::size_t i = 0; i < sizeof order / sizeof order[0]; ++i) {
    // Skips a repeated neighbour: 0x0407 already contains 0x400, so it is tried once, then 0x400
    // and 0, while 0x0007 goes through all four steps.
    if (i > 0 && order[i] == order[i - 1]) continue;
    stringx text = string_from_block(m, order[i], id);
    if (!text.empty()) return text;
  }
  return stringx();
}

stringx load_string(const CSetupSettings& settings, unsigned id) {
  const langid language = settings.ui_language;
  stringx file = language_file_path(settings, language);
  if (!file.empty()) {
    // For language 0x0409 and id 100 this reads key "100" of section "0x0409".
    stringx text = read_ini_string(file, language_section(language),
                                   stringx::formatted(L"%ld", long(id)), stringx());
    if (!text.empty()) return text;
  }
  return builtin_string(settings.instance_handle, language, id);
}

stringx load_string(unsigned id) {
  return g_current_settings ? load_string(*g_current_settings, id) : builtin_string(nullptr, 0, id);
}

namespace {

stringx with_texts(stringx text, const wchar_t* a1, const wchar_t* a2, const wchar_t* a3) {
  const wchar_t* args[] = {a1, a2, a3};
  int count = a3 ? 3 : a2 ? 2 : a1 ? 1 : 0;
  if (text.empty() || count == 0) return text;
  return format_with_texts(text.c_str(), args, count);
}

}  // namespace

stringx load_string_format(const CSetupSettings& settings, unsigned id, const wchar_t* a1, const wchar_t* a2,
                           const wchar_t* a3) {
  return with_texts(load_string(settings, id), a1, a2, a3);
}

stringx load_string_format(unsigned id, const wchar_t* a1, const wchar_t* a2, const wchar_t* a3) {
  return with_texts(load_string(id), a1, a2, a3);
}

stringx language_font_name(const CSetupSettings& settings, langid language) {
  stringx file = language_file_path(settings, language);
  stringx face = file.empty() ? stringx() : read_ini_string(file, L"Properties", L"FontName", stringx());
  return face.empty() ? stringx(L"Tahoma") : face;
}

stringx language_font_name(langid language) {
  return g_current_settings ? language_font_name(*g_current_settings, language) : stringx(L"Tahoma");
}

unsigned short language_font_size(const CSetupSettings& settings, langid language) {
  stringx file = language_file_path(settings, language);
  int size = file.empty() ? 8 : read_ini_int(file, L"Properties", L"FontSize", 8);
  // The range is checked before narrowing; otherwise 65537 would turn into size 1.
  return (size > 0 && size <= 0xFFFF) ? static_cast<unsigned short>(size) : 8;
}

unsigned short language_font_size(langid language) {
  return g_current_settings ? language_font_size(*g_current_settings, language) : 8;
}

// The reference engine's own texts in the setup's language: its string
// table in English, German and Arabic, and which languages read right to
// left. The launcher's string files are the launcher's; the engine has its own.
#pragma once
#include <windows.h>

#include <string>

namespace lkengine {

// The language the launcher chose: "-sel_lang0407" in the engine's command
// line; US English without one.
LANGID selected_language(const std::wstring& command_line);

// Arabic, Hebrew, Persian and Urdu.
bool is_right_to_left(LANGID language);

// The engine's text `id` in `language`, else in the language's primary
// language, else in US English; empty when none has it.
std::wstring engine_text(unsigned id, LANGID language);

// engine_text with its one "%s" replaced by `insert`.
std::wstring engine_text(unsigned id, LANGID language, const std::wstring& insert);

}  // namespace lkengine

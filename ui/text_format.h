// Filling the templates of the string table with their inserts: positional
// markers (%1..%9, %A..%Z) and printf-style specifiers fed with texts only.
// Pure code: templates may come from a package's string file, so nothing
// here ever reads an argument that the caller did not pass.
#pragma once
#include "foundation/stringx.h"

// Replaces %1..%9 by args[0..8] and %A..%Z by args[9..34]. A marker beyond
// `count` becomes "?", a null argument nothing; '%' followed by anything
// else is copied and the scan goes on with the character after it.
stringx format_positional(const wchar_t* templ, const wchar_t* const* args, int count);

// printf-style: every conversion (%s, %ld, %x, %-10s, ...) takes the next
// text of `args` in order, padded to its width (precision cuts %s); "%%"
// is one percent sign. A conversion beyond `count` or with a null argument
// inserts nothing; %n, '*' widths and unknown specifiers are copied as they
// stand. Widths are capped, so a hostile template cannot ask for gigabytes.
stringx format_with_texts(const wchar_t* templ, const wchar_t* const* args, int count);

// The printf form for a text with one number and one name (already written
// as text): every text conversion (%s, %S, %Z) takes `text`, every other
// conversion `number`. So a translation may put the two in either order and
// neither is ever read as the other.
stringx format_number_and_text(const wchar_t* templ, const wchar_t* number, const wchar_t* text);

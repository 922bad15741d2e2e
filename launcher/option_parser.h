// The launcher's command-line words: splitting, first-match lookup with
// consume marks, and the words that remain for the engine. Pure code.
#pragma once
#include <vector>

#include "foundation/stringx.h"

class option_parser {
 public:
  explicit option_parser(const stringx& command_line);

  // Whether a word "-name..." or "/name..." is present (the first match
  // wins). An exact option matches only when nothing follows the name. The
  // matched word's consumed mark becomes `consume`. `value_out` (may be
  // null) receives the rest of the word after the name.
  bool find_option(const wchar_t* name, stringx* value_out, bool exact, bool consume);

  // Marks every word that matches as consumed (for options whose every
  // occurrence belongs to the launcher); returns whether any matched.
  bool consume_all(const wchar_t* name, bool exact);

  // The unconsumed words joined by single spaces, in their original order.
  stringx remaining_command_line() const;

  const std::vector<stringx>& tokens() const { return tokens_; }

  // Splits at blanks (U+0020 only) outside double quotes; quotes stay.
  static std::vector<stringx> tokenize(const stringx& text);

 private:
  std::vector<stringx> tokens_;
  std::vector<int> consumed_;

  bool matches(const stringx& word, const wchar_t* name, int name_len, bool exact, stringx* rest) const;
};

// The process command line after the program name (quoted or not) and the
// blanks and tabs that follow it: the launcher's own options. Never null;
// the empty text when there is nothing after the name.
const wchar_t* skip_program_name(const wchar_t* process_command_line);

// A LANGID from an option or list value: hexadecimal after "0x" (any case),
// else decimal; leading digits only, anything else gives 0.
unsigned parse_number_value(const stringx& value);

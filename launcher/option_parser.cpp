// Tokenizer and option matching of the launcher's command line.
#include "launcher/option_parser.h"

option_parser::option_parser(const stringx& command_line)
    : tokens_(tokenize(command_line)), consumed_(tokens_.size(), 0) {}

std::vector<stringx> option_parser::tokenize(const stringx& text) {
  std::vector<stringx> words;
  const int n = text.length();
  int i = 0;
  while (i < n) {
    while (i < n && text[std::size_t(i)] == L' ') ++i;
    if (i >= n) break;
    int start = i;
    bool quoted = false;
    // Quotes may open in mid-word, so -media_path:"C:\My Disk" -s gives two words, the first with
    // its blank and quotes intact. An unclosed quote takes in the rest of the text.
    while (i < n && (quoted || text[std::size_t(i)] != L' ')) {
      if (text[std::size_t(i)] == L'"') quoted = !quoted;
      ++i;
    }
    words.push_back(text.substr(start, i - start));
  }
  return words;
}

bool option_parser::matches(const stringx& word, const wchar_t* name, int name_len, bool exact,
                            stringx* rest) const {
  if (word.empty() || (word[0] != L'-' && word[0] != L'/')) return false;
  // Must come before the compare, which looks at name_len characters after the switch character.
  if (word.length() - 1 < name_len) return false;
  if (lk::char_traitsi::compare(word.c_str() + 1, name, std::size_t(name_len)) != 0) return false;
  if (exact && word.length() - 1 != name_len) return false;
  if (rest) *rest = word.substr(1 + name_len);
  return true;
}

bool option_parser::find_option(const wchar_t* name, stringx* value_out, bool exact, bool consume) {
  const int name_len = int(lk::wlen(name));
  for (std::size_t i = 0; i < tokens_.size(); ++i) {
    if (!matches(tokens_[i], name, name_len, exact, value_out)) continue;
    // Only the first match is touched, so a repeat of the word stays in the remaining text; with
    // consume false an earlier mark is cleared.
    consumed_[i] = consume ? 1 : 0;
    return true;
  }
  return false;
}

bool option_parser::consume_all(const wchar_t* name, bool exact) {
  const int name_len = int(lk::wlen(name));
  bool any = false;
  for (std::size_t i = 0; i < tokens_.size(); ++i) {
    if (!matches(tokens_[i], name, name_len, exact, nullptr)) continue;
    consumed_[i] = 1;
    any = true;
  }
  return any;
}

stringx option_parser::remaining_command_line() const {
  stringx out;
  for (std::size_t i = 0; i < tokens_.size(); ++i) {
    if (consumed_[i]) continue;
    if (!out.empty()) out.push_back(L' ');
    out.append(tokens_[i]);
  }
  return out;
}

unsigned parse_number_value(const stringx& value) {
  // Both 0x409 and 1033 give 1033.
  if (value.starts_with(L"0x")) return unsigned(lk::wcs_to_long(value.c_str() + 2, nullptr, 16));
  return unsigned(lk::wcs_to_long(value.c_str(), nullptr, 10));
}

const wchar_t* skip_program_name(const wchar_t* raw) {
  if (!raw) return L"";
  // The name ends at the first blank or tab outside double quotes.
  bool quoted = false;
  while (*raw && (quoted || (*raw != L' ' && *raw != L'\t'))) {
    if (*raw == L'"') quoted = !quoted;
    ++raw;
  }
  while (*raw == L' ' || *raw == L'\t') ++raw;
  return raw;
}

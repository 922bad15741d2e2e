// The option words of msiexec that an in-process installation can honour:
// the UI level (/passive, /q), the log (/l); the rest are properties.
#include "prerequisites/msi_command_line.h"

namespace prq {
namespace {

bool is_blank(wchar_t c) { return c == L' ' || c == L'\t'; }

// The `n` characters at `p` are `word`, ignoring case.
bool same_word(const wchar_t* p, int n, const wchar_t* word) {
  return std::size_t(n) == lk::wlen(word) && lk::char_traitsi::compare(p, word, std::size_t(n)) == 0;
}

// Where a word starting with `option` (any case) begins, outside quotes and
// at the start or after a blank; -1 when there is none.
int find_option(const stringx& text, const wchar_t* option) {
  std::size_t n = lk::wlen(option);
  bool quoted = false;
  for (int i = 0; i < text.length(); ++i) {
    if (text[i] == L'"') quoted = !quoted;
    if (quoted || (i > 0 && !is_blank(text[i - 1]))) continue;
    if (std::size_t(text.length() - i) >= n && lk::char_traitsi::compare(text.c_str() + i, option, n) == 0) return i;
  }
  return -1;
}

// The end of the word that starts at `from`.
int word_end(const stringx& text, int from) {
  int i = from;
  while (i < text.length() && !is_blank(text[i])) ++i;
  return i;
}

int skip_blanks(const stringx& text, int from) {
  while (from < text.length() && is_blank(text[from])) ++from;
  return from;
}

// The letters after "/q": the `n` characters at `rest`.
unsigned quiet_level(const wchar_t* rest, int n) {
  if (n == 0 || same_word(rest, n, L"uiet")) return 2;
  unsigned level = 2;
  switch (rest[0]) {  // lower case only, as msiexec documents them
    case L'b': level = 3; break;
    case L'f': level = 5; break;
    case L'r': level = 4; break;
    default: break;
  }
  for (int i = 0; i < n; ++i) {
    if (rest[i] == L'+') level |= 0x80;
    if (rest[i] == L'!') level |= 0x20;
    if (rest[i] == L'-') level |= 0x40;
  }
  return level;
}

// The letters after "/l": the `n` characters at `rest`.
void apply_log_letters(const wchar_t* rest, int n, msi_install_settings& s) {
  if (same_word(rest, n, L"og")) {
    s.log_mode = 0xFDF;
    return;
  }
  static const struct {
    wchar_t letter;
    unsigned bits;
  } letters[] = {{L'm', 0x1},   {L'e', 0x2},   {L'w', 0x4},   {L'u', 0x8},   {L'i', 0x10},
                 {L'o', 0x80},  {L'a', 0x100}, {L'r', 0x200}, {L'p', 0x400}, {L'c', 0x800},
                 {L'v', 0x1000}, {L'x', 0x2000}, {L'*', 0xFDF}};
  for (int i = 0; i < n; ++i) {
    wchar_t c = rest[i];
    for (const auto& l : letters)
      if (lk::char_traitsi::eq(c, l.letter)) s.log_mode |= l.bits;
    if (c == L'+') s.log_attributes |= 1;
    if (c == L'!') s.log_attributes |= 2;
  }
}

}  // namespace

msi_install_settings translate_msi_command_line(const stringx& command_line) {
  msi_install_settings s;
  stringx text = command_line;

  int at = find_option(text, L"/passive");
  if (at >= 0) {
    text.erase(at, word_end(text, at) - at);
    text.append(L" REBOOTPROMPT=S");
    s.ui_level = 35;
  }

  at = find_option(text, L"/q");
  if (at >= 0) {
    int end = word_end(text, at);
    s.ui_level = quiet_level(text.c_str() + at + 2, end - at - 2);
    text.erase(at, end - at);
  }

  at = find_option(text, L"/l");
  if (at >= 0) {
    int end = word_end(text, at);
    apply_log_letters(text.c_str() + at + 2, end - at - 2, s);
    int name = skip_blanks(text, end);
    int name_end;
    if (name < text.length() && text[name] == L'"') {
      int close = text.find(L'"', name + 1);
      name_end = close < 0 ? text.length() : close + 1;
      s.log_file = text.substr(name + 1, (close < 0 ? text.length() : close) - name - 1);
    } else {
      name_end = word_end(text, name);
      s.log_file = text.substr(name, name_end - name);
    }
    text.erase(at, name_end - at);
  }
  if (s.log_mode == 0) s.log_file.clear();

  // Removed words leave their blanks behind; inner runs do no harm to the
  // installer, the ends are trimmed.
  s.properties = text.trim(L" \t");
  return s;
}

}  // namespace prq

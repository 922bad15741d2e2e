// Fuzz target of the command line: the tokenizer, both option passes, the
// relaunch and restart lines built from what they read, and the source-name
// rules on every word and on the source folder the options chose.
#include <cstddef>
#include <cstdint>

#include "launcher/option_parser.h"
#include "launcher/options.h"
#include "foundation/url_user_info.h"
#include "tests/fuzz/fuzz_input.h"
#include "transfer/source_names.h"
#include "transfer/zpath.h"

namespace {

// Words are the text without its blanks outside quotes, in order.
void check_words(const stringx& text, const std::vector<stringx>& words) {
  stringx joined, unblanked;
  for (const stringx& w : words) {
    fuzz::require(!w.empty(), "empty word");
    joined += w;
  }
  bool quoted = false;
  for (wchar_t c : text) {
    if (c == L'"') quoted = !quoted;
    if (quoted || c != L' ') unblanked.push_back(c);
  }
  fuzz::require(joined == unblanked, "words lost or invented text");
}

void touch_source_name(const stringx& s) {
  (void)lk::is_internet_url(s);
  (void)lk::names_http_source(s);
  const stringx path = lk::file_url_to_path(s);
  fuzz::require(path.length() <= s.length() + 2, "file URL grew");
  const stringx unquoted = lk::unquote(s);
  fuzz::require(unquoted.length() + 2 >= s.length() && unquoted.length() <= s.length(), "unquote");
  (void)lk::quote(s, true, true);
  (void)lk::strip_braces(s);
  const stringx masked = lk::url_user_info::mask_passwords(s);
  fuzz::require(lk::url_user_info::mask_passwords(masked) == masked, "masking twice changes the text");
  const stringx plain = lk::url_user_info::without_user_info(s);
  fuzz::require(plain.length() <= s.length(), "removing user information grew the text");
  zpath z(s);
  (void)z.file_name().str();
  (void)z.directory().str();
  (void)z.root(true).str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // A command line holds no NUL: the system hands it over up to the first.
  stringx text = fuzz::wide_text(data + 1, size - 1, data[0] & 1);
  text = stringx(text.c_str());
  const std::vector<stringx> words = option_parser::tokenize(text);
  check_words(text, words);
  for (const stringx& w : words) touch_source_name(w);

  CSetupSettings s;
  parse_early_options(s, L"C:\\media\\setup.exe", text);
  touch_source_name(s.source_folder);
  touch_source_name(s.temp_folder);
  stringx rest = text;
  parse_options(s, rest);
  fuzz::require(rest.length() <= text.length(), "remaining words longer than the line");
  const stringx relaunch = relaunch_command_line(L"C:\\t\\{G}\\setup.exe", rest, s.launcher_path, s.temp_folder);
  (void)restart_command_line(s, relaunch);
  (void)restart_command_line(s, text);
  return 0;
}

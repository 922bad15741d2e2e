// skin.ini read from memory, for the package tool, the tests and the fuzzer.
#include "ui/skin_profile.h"

#include "ui/skin_package.h"

namespace ui {

namespace {

// Parses INI text once, in the constructor, into sections with key and value pairs in file order;
// the lookups then search that list from the front, which is why the first duplicate wins. Every
// name, key and value passes through trimmed, which gives an empty string for text of blanks only.
std::string trimmed(const std::string& s) {
  const char* blanks = " \t\r\n";
  const std::size_t b = s.find_first_not_of(blanks);
  if (b == std::string::npos) return std::string();
  return s.substr(b, s.find_last_not_of(blanks) - b + 1);
}

}  // namespace

skin_profile_text::skin_profile_text(const std::string& text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    const std::string line = trimmed(text.substr(pos, end - pos));
    pos = end + 1;
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      const std::size_t close = line.find(']');
      // Without a closing bracket the rest of the line is the name. For "[ab]" close is 3, so two
      // characters are taken.
      sections_.push_back({trimmed(line.substr(1, close == std::string::npos ? std::string::npos : close - 1)), {}});
      continue;
    }
    const std::size_t eq = line.find('=');
    // Lines without "=" and pairs before the first section are dropped.
    if (eq == std::string::npos || sections_.empty()) continue;
    std::string v = trimmed(line.substr(eq + 1));
    // The length test keeps a value that is one lone quote. Blanks inside the quotes survive,
    // since trimming came before.
    if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) v = v.substr(1, v.size() - 2);
    sections_.back().values.push_back({trimmed(line.substr(0, eq)), v});
  }
}

std::string skin_profile_text::value(const char* section, const char* key, std::size_t capacity) const {
  if (capacity == 0) return std::string();
  for (const auto& s : sections_) {
    if (!same_entry_name(s.name, section)) continue;
    for (const auto& kv : s.values)
      if (same_entry_name(kv.first, key)) return kv.second.substr(0, capacity - 1);
    // A key missing from the first matching section is not sought in a later section of the same
    // name.
    return std::string();
  }
  return std::string();
}

std::vector<std::string> skin_profile_text::section_names(std::size_t capacity) const {
  std::vector<std::string> names;
  std::size_t used = 1;  // the list's final NUL
  for (const auto& s : sections_) {
    // Only whole names are listed. With capacity 10, "main" and "ok" bring used to 6 and 9; a
    // further "a" would need 11 and ends the list.
    if (used + s.name.size() + 1 > capacity) break;
    used += s.name.size() + 1;
    names.push_back(s.name);
  }
  return names;
}

}  // namespace ui

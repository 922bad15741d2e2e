// Restart decisions: exit codes, behavior/Reboot, and the Windows 95
// family's Wininit.ini rename list.
#include "prerequisites/restart_rules.h"

#include <vector>

#include "prerequisites/condition_rules.h"

namespace prq {

// A list that is not empty replaces the .msi defaults: with the list "1641", an .msi that returned
// 3010 gives false.
bool return_code_means_restart(const stringx& list, bool is_msi, std::uint32_t code) {
  if (list.empty()) return is_msi && (code == 1641 || code == 3010);
  int from = 0;
  for (;;) {
    int comma = list.find(L',', from);
    stringx part = list.substr(from, comma < 0 ? -1 : comma - from);
    if (number(part) == code) return true;
    if (comma < 0) return false;
    from = comma + 1;
  }
}

restart_plan plan_restart(std::uint32_t behavior, bool required) {
  restart_plan p;
  switch (behavior) {
    case 1: p.end_phase = required; break;
    case 2: p.ask = p.end_phase = required; break;
    case 8: p.ask = p.end_phase = true; break;
    // The phase ends either way; a required restart happens without a question, otherwise the user
    // is asked, so exactly one of restart_now and ask is set.
    case 16:
      p.end_phase = true;
      p.restart_now = required;
      p.ask = !required;
      break;
    case 32: p.note_due_later = required; break;
    default: break;  // 4 and unknown values ignore the restart
  }
  return p;
}

namespace {

// The file's lines as 16-bit code units (ANSI bytes widened: section names
// and the counting need no code page).
std::vector<std::u16string> lines_of(const std::string& bytes) {
  // Plain Latin text in UTF-16 has a zero in every second byte, while ANSI text normally has none.
  bool utf16 = bytes.substr(0, 1024).find('\0') != std::string::npos;
  std::u16string text;
  if (utf16) {
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
      text += char16_t(std::uint8_t(bytes[i]) | (std::uint8_t(bytes[i + 1]) << 8));
    // A byte-order mark left in place would stand before the "[" of a header on the first line and
    // hide it.
    if (!text.empty() && text[0] == 0xFEFF) text.erase(0, 1);
  } else {
    // The cast through uint8_t prevents sign extension: byte 0xE4 becomes 0x00E4, not 0xFFE4.
    for (char c : bytes) text += char16_t(std::uint8_t(c));
  }
  std::vector<std::u16string> lines;
  std::u16string line;
  for (char16_t c : text) {
    // A CR LF pair yields an extra empty line, which the counting skips.
    if (c == u'\n' || c == u'\r') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  lines.push_back(line);
  return lines;
}

std::u16string trimmed(const std::u16string& s) {
  std::size_t b = s.find_first_not_of(u" \t");
  if (b == std::u16string::npos) return std::u16string();
  return s.substr(b, s.find_last_not_of(u" \t") - b + 1);
}

// Expects a line already trimmed outside. Blanks inside the brackets are accepted too, so "[
// Rename ]" matches.
bool is_rename_header(const std::u16string& line) {
  static const char16_t name[] = u"[rename]";
  if (line.size() < 8 || line.back() != u']') return false;
  std::u16string inner = trimmed(line.substr(1, line.size() - 2));
  if (line[0] != u'[' || inner.size() != 6) return false;
  for (std::size_t i = 0; i < 6; ++i) {
    char16_t c = inner[i];
    if (c >= u'A' && c <= u'Z') c = char16_t(c + 32);
    if (c != name[i + 1]) return false;
  }
  return true;
}

}  // namespace

// Each entry costs its trimmed length plus a terminator. With buffer_chars 8, a first "a=b" raises
// used from 1 to 5 and is counted; a second would make it 9, so the result is 1.
unsigned wininit_rename_count(const std::string& file_bytes, unsigned buffer_chars) {
  unsigned count = 0, used = 1;  // the list's final terminator
  bool in_section = false;
  for (const std::u16string& raw : lines_of(file_bytes)) {
    std::u16string line = trimmed(raw);
    if (!line.empty() && line[0] == u'[') {
      // Any other header ends the section, and a later [rename] header resumes the same count.
      in_section = is_rename_header(line);
      continue;
    }
    if (!in_section || line.empty() || line[0] == u';') continue;
    used += unsigned(line.size()) + 1;
    if (used > buffer_chars) break;
    ++count;
  }
  return count;
}

}  // namespace prq

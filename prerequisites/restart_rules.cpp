// Restart decisions: exit codes, behavior/Reboot, and the Windows 95
// family's Wininit.ini rename list.
#include "prerequisites/restart_rules.h"

#include "prerequisites/condition_rules.h"

namespace prq {

bool return_code_means_restart(const stringx& list, bool is_msi, std::uint32_t code) {
  if (list.empty()) return is_msi && (code == 1641 || code == 3010);
  int from = 0;
  for (;;) {
    // The number stops at the comma that ends its part.
    int comma = list.find(L',', from);
    if (number(list.c_str() + from) == code) return true;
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

// The file as 16-bit code units: UTF-16 LE pairs, or ANSI bytes widened
// (section names and the counting need no code page).
struct code_units {
  const std::uint8_t* bytes;
  std::size_t count;
  bool wide;
  unsigned operator[](std::size_t i) const { return wide ? bytes[2 * i] | (bytes[2 * i + 1] << 8) : bytes[i]; }
};

bool is_blank(unsigned c) { return c == ' ' || c == '\t'; }

// The trimmed line [begin, end), which starts with "[", names the rename
// section in any case.
bool is_rename_header(const code_units& text, std::size_t begin, std::size_t end) {
  static const char name[] = "rename";
  if (end - begin < 8 || text[end - 1] != ']') return false;
  std::size_t b = begin + 1, e = end - 1;
  while (b < e && is_blank(text[b])) ++b;
  while (e > b && is_blank(text[e - 1])) --e;
  if (e - b != 6) return false;
  for (std::size_t i = 0; i < 6; ++i) {
    unsigned c = text[b + i];
    if (c >= 'A' && c <= 'Z') c += 32;
    if (c != unsigned(name[i])) return false;
  }
  return true;
}

}  // namespace

unsigned wininit_rename_count(const std::uint8_t* bytes, std::size_t size, unsigned buffer_chars) {
  std::size_t probe = size < 1024 ? size : 1024;
  code_units text{bytes, size, false};
  for (std::size_t i = 0; i < probe && !text.wide; ++i) text.wide = bytes[i] == 0;
  if (text.wide) text.count = size / 2;
  std::size_t at = text.wide && text.count && text[0] == 0xFEFF ? 1 : 0;
  unsigned count = 0, used = 1;  // the list's final terminator
  bool in_section = false;
  // Every carriage return and line feed ends a line; the last line ends
  // with the file.
  while (at <= text.count) {
    std::size_t end = at;
    while (end < text.count && text[end] != '\n' && text[end] != '\r') ++end;
    std::size_t b = at, e = end;
    at = end + 1;
    while (b < e && is_blank(text[b])) ++b;
    while (e > b && is_blank(text[e - 1])) --e;
    if (b == e) continue;
    if (text[b] == '[') {
      in_section = is_rename_header(text, b, e);
      continue;
    }
    if (!in_section || text[b] == ';') continue;
    used += unsigned(e - b) + 1;
    if (used > buffer_chars) break;
    ++count;
  }
  return count;
}

}  // namespace prq

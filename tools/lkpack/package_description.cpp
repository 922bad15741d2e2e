// Reading and changing the package description, and the header text.
#include "tools/lkpack/package_description.h"

#include <cctype>

namespace lkpack {
namespace {

// Turns package.ini text into a list of sections, lets single values be read or replaced, and
// writes the header text from the result. Parsing and --set assignments trim names and values
// alike, so both sources end in the same form. Lookups go through find_section() and same_name(),
// so case does not matter and the first match wins where a name occurs twice.
std::string trimmed(std::string s) {
  const char* blanks = " \t\r\n";
  // For a text of blanks only, the search finds nothing and the erase removes everything; the
  // second erase then works on an empty string.
  s.erase(0, s.find_first_not_of(blanks));
  std::size_t end = s.find_last_not_of(blanks);
  s.erase(end == std::string::npos ? 0 : end + 1);
  return s;
}

// The pointer leads into the model's vector, so it must not be used after a section has been
// appended.
const ini_section* find_section(const ini_model& ini, const std::string& name) {
  for (const auto& s : ini)
    if (same_name(s.name, name)) return &s;
  return nullptr;
}

}  // namespace

ini_model parse_ini_text(const std::string& text) {
  ini_model out;
  std::size_t from = 0;
  bool first = true;
  while (from < text.size()) {
    // A lone CR ends a line too: the header written from these values is
    // read by the system's profile functions, for which it does.
    std::size_t end = text.find_first_of("\r\n", from);
    std::string line = text.substr(from, end == std::string::npos ? std::string::npos : end - from);
    // Steps over one character only. With CR LF the CR ends the line and the LF ends an empty one,
    // which is skipped below.
    from = end == std::string::npos ? text.size() : end + 1;
    // Taken off before the '[' test, which would otherwise miss a section header on the first
    // line.
    if (first && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
    first = false;
    line = trimmed(line);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[' && line.back() == ']' && line.size() >= 2) {
      out.push_back({line.substr(1, line.size() - 2), {}});
      continue;
    }
    std::size_t eq = line.find('=');
    if (eq == std::string::npos || out.empty()) continue;
    // Splits at the first '=', so "a=b=c" gives key "a" and value "b=c". Repeated keys are all
    // kept.
    out.back().values.push_back({trimmed(line.substr(0, eq)), trimmed(line.substr(eq + 1))});
  }
  return out;
}

bool same_name(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

std::string value(const ini_model& ini, const std::string& section, const std::string& key) {
  const ini_section* s = find_section(ini, section);
  if (!s) return "";
  for (const auto& kv : s->values)
    if (same_name(kv.first, key)) return kv.second;
  return "";
}

void set_value(ini_model& ini, const std::string& section, const std::string& key, const std::string& v) {
  // Dropping const is allowed because the model itself was passed in as changeable.
  ini_section* s = const_cast<ini_section*>(find_section(ini, section));
  if (!s) {
    ini.push_back({section, {}});
    s = &ini.back();
  }
  for (auto& kv : s->values)
    if (same_name(kv.first, key)) {
      kv.second = v;
      return;
    }
  s->values.push_back({key, v});
}

bool apply_assignment(ini_model& ini, const std::string& assignment) {
  // Only the first of each counts. "Package.Version=1.2.3" has its dot at 7 and its '=' at 15 and
  // is accepted, later dots being part of the value. "Version=1.2" has them at 9 and 7 and is
  // refused for want of a section.
  std::size_t dot = assignment.find('.'), eq = assignment.find('=');
  if (dot == std::string::npos || eq == std::string::npos || dot > eq) return false;
  // A line break would start a line of its own in the header: a key of the
  // author's choosing in any section.
  if (assignment.find_first_of("\r\n") != std::string::npos) return false;
  set_value(ini, trimmed(assignment.substr(0, dot)), trimmed(assignment.substr(dot + 1, eq - dot - 1)),
            trimmed(assignment.substr(eq + 1)));
  return true;
}

std::vector<std::pair<std::string, std::string>> values_of(const ini_model& ini, const std::string& section) {
  const ini_section* s = find_section(ini, section);
  return s ? s->values : std::vector<std::pair<std::string, std::string>>();
}

std::string header_text(const ini_model& ini, const std::vector<std::string>& installed) {
  std::string out = "[Package]\r\n";
  // These keys are written in this order even when the description lacks them, then with an empty
  // value.
  for (const char* key : {"ProductName", "ProductCode", "Version", "InstallFolder", "SupportSize"})
    out += std::string(key) + "=" + value(ini, "Package", key) + "\r\n";
  out += "[Files]\r\nCount=" + std::to_string(installed.size()) + "\r\n";
  for (std::size_t i = 0; i < installed.size(); ++i) out += "File" + std::to_string(i + 1) + "=" + installed[i] + "\r\n";
  out += "[Test]\r\n";
  // Copied entry by entry, not looked up by key, so order and repeated keys survive.
  for (const auto& kv : values_of(ini, "Test")) out += kv.first + "=" + kv.second + "\r\n";
  return out;
}

}  // namespace lkpack

// The package description of lkpack build-package: package.ini read as
// ordered sections of ordered values, the --set overrides, and the text of
// the package header (data1.hdr) built from it. Portable C++, no file system.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace lkpack {

struct ini_section {
  std::string name;
  std::vector<std::pair<std::string, std::string>> values;
};
typedef std::vector<ini_section> ini_model;

// Lines of UTF-8 text, ended by LF, CR LF or CR (a leading byte-order mark
// is skipped; ';' and '#' start comments; values before the first section
// are ignored); names and values are trimmed of blanks.
ini_model parse_ini_text(const std::string& text);

// Section and key names compare without regard to ASCII case.
bool same_name(const std::string& a, const std::string& b);
// The value, or empty when the section or key is missing.
std::string value(const ini_model& ini, const std::string& section, const std::string& key);
// Replaces the value or appends the key (and the section).
void set_value(ini_model& ini, const std::string& section, const std::string& key, const std::string& v);
// "SECTION.KEY=VALUE" into the model, trimmed as a file's lines are; false
// when the text has no '.' before its '=' or holds a line break.
bool apply_assignment(ini_model& ini, const std::string& assignment);
// The values of a section in order (none when it is missing).
std::vector<std::pair<std::string, std::string>> values_of(const ini_model& ini, const std::string& section);

// data1.hdr's text (CR LF lines): [Package] with its five keys, [Files]
// with Count and File1..FileN naming `installed`, then [Test] as written.
std::string header_text(const ini_model& ini, const std::vector<std::string>& installed);

}  // namespace lkpack

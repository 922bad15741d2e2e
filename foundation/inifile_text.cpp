// The line rules of inifilex (text to model and back) and its load and save,
// which move whole files through inifile_io. Pure code.
#include "foundation/inifile.h"

#include "foundation/inifile_io.h"

namespace {
// The largest size_t value, which no real section position can reach.
const std::size_t kNoSection = std::size_t(-1);
}  // namespace

bool inifilex::parse_line(const stringx& line, std::size_t& current) {
  if (line.empty() || line[0] == L';') return true;
  if (line[0] == L'[') {
    int close = line.find(L']', 1);
    if (close < 0) return false;
    current = get_or_insert_position(line.substr(1, close - 1));
    return true;
  }
  if (current == kNoSection) return false;
  // The first occurrence of the separator, compared without regard to case;
  // an empty separator never matches, so the whole line is the key.
  const std::size_t sep = separator_.size();
  std::size_t pos = 0;
  while (sep && pos + sep <= line.size() && lk::char_traitsi::compare(line.data() + pos, separator_.data(), sep))
    ++pos;
  const bool found = sep && pos + sep <= line.size();
  if (!found) pos = line.size();
  // A key seen before in the section keeps its first value.
  inifilesectionx& section = at(current).second;
  const std::size_t count = section.size();
  inifilesectionx::value_type& entry = section.get_or_insert(stringx(line.data(), pos));
  if (found && section.size() != count)
    entry.second.assign(line.data() + pos + sep, line.size() - pos - sep);
  return true;
}

bool inifilex::parse_lines(const stringx& text) {
  std::size_t current = kNoSection;
  const std::size_t n = text.size();
  std::size_t start = 0;
  while (start < n) {
    std::size_t end = start;
    while (end < n && text[end] != L'\r' && text[end] != L'\n') ++end;
    if (!parse_line(stringx(text.data() + start, end - start), current)) return false;
    // Leaves before text[end] is read past the last character when the final line has no line
    // break.
    if (end == n) break;
    start = end + 1;
    if (text[end] == L'\r' && start < n && text[start] == L'\n') ++start;
  }
  return true;
}

bool inifilex::parse_text(const stringx& text, stringx separator, bool keep_bare_lines) {
  clear();
  separator_ = separator;
  keep_bare_lines_ = keep_bare_lines;
  if (!parse_lines(text)) return false;
  // Reached only after a full parse; a failed one keeps the flag as it was, since clear does not
  // touch it.
  dirty_ = false;
  return true;
}

stringx inifilex::to_text() const {
  stringx out;
  for (std::size_t i = 0; i < size(); ++i) {
    const value_type& s = at(i);
    if (i > 0) out.append(L"\r\n");
    out.append(L"[").append(s.first).append(L"]\r\n");
    for (const auto& entry : s.second) {
      out.append(entry.first);
      // With keep_bare_lines_ an entry with an empty value is written as "Key", even if it was
      // read as "Key=". Without it, a bare "Key" comes back as "Key=".
      if (!(keep_bare_lines_ && entry.second.empty())) out.append(separator_).append(entry.second);
      out.append(L"\r\n");
    }
  }
  return out;
}

bool inifilex::load(stringx name, stringx separator, bool keep_bare_lines) {
  clear();
  keep_bare_lines_ = keep_bare_lines;
  separator_ = separator;
  file_name_ = name;
  stringx text;
  int code_page = code_page_;
  bool bom = bom_;
  unsigned long err = lk::inifile_io::read_text(name, code_page_, text, code_page, bom);
  last_error_ = int(err);
  if (err) return false;
  // Taken over after a successful read, so a later save writes the encoding the file had.
  code_page_ = code_page;
  bom_ = bom;
  return parse_text(text, separator, keep_bare_lines);
}

bool inifilex::save_as(stringx name, unsigned char flags, int code_page, bool bom) {
  if ((flags & save_skip_empty) && empty()) return true;
  if (flags & save_use_encoding) {
    set_code_page(code_page);
    set_bom(bom);
  }
  // Must come before to_text, which writes the sections in model order.
  if (flags & save_sorted) sort_sections();
  if (name.empty()) return false;
  // Stored before the write, so after a failed write save() tries this new name again.
  file_name_ = name;
  unsigned long err = lk::inifile_io::write_text(name, code_page_, bom_, to_text());
  if (err) {
    last_error_ = int(err);
    failed_file_ = name;
    return false;
  }
  last_error_ = 0;
  dirty_ = false;
  return true;
}

int read_ini_int(stringx file, stringx section, stringx key, int default_value) {
  inifilex ini;
  // A file with a faulty line also gives the default, even if the wanted key stood before that
  // line.
  if (!ini.load(file, L"=", false)) return default_value;
  return ini.get_int(section, key, default_value);
}

stringx read_ini_string(stringx file, stringx section, stringx key, stringx default_value) {
  inifilex ini;
  if (!ini.load(file, L"=", false)) return default_value;
  return ini.get_string(section, key, default_value);
}

// The model operations of inifilex: lookups, typed reads and writes,
// renames, deletions, merges and sorting. Pure code; reading and writing
// files is in inifile_text.cpp.
#include "foundation/inifile.h"

namespace {

// The value of a key, or null when the section or the key is missing.
const inifileentryx* find_value(const inifilex& file, const stringx& section, const stringx& key) {
  // The pointer leads into the model's own storage, and inserting a section or key can move that
  // storage. Use it at once, as the callers here do, and never keep it across a set_string or
  // add_section.
  const inifilex::value_type* s = file.find(section);
  if (!s) return nullptr;
  const inifilesectionx::value_type* e = s->second.find(key);
  return e ? &e->second : nullptr;
}

}  // namespace

void inifilex::set_file(stringx name, stringx separator) {
  file_name_ = name;
  separator_ = separator;
}

bool inifilex::save(unsigned char flags, int code_page, bool bom) {
  // With no file name set, save_as gets an empty name and gives false.
  return save_as(file_name_, flags, code_page, bom);
}

// Entries are stored already split into key and value, so a new separator changes nothing in the
// model. It shows in the next to_text or save, which joins every entry with it.
void inifilex::set_separator(stringx separator) { separator_ = separator; }
stringx inifilex::separator() { return separator_; }
stringx inifilex::file_name() { return file_name_; }

void inifilex::merge_section(stringx section_name, const inifilesectionx& section) {
  // `section` may be one of ours, which moves when a section is added: it is
  // then reached through its position for every entry. Its entries stay as
  // they are, as merging a section into itself rewrites equal values.
  const std::size_t none = std::size_t(-1);
  std::size_t own = none;
  for (std::size_t i = 0; i < size(); ++i)
    if (&at(i).second == &section) own = i;
  const std::size_t count = section.size();
  for (std::size_t i = 0; i < count; ++i) {
    const inifilesectionx* source = own == none ? &section : &at(own).second;
    const inifilesectionx::value_type& entry = source->at(i);
    set_string(section_name, entry.first, entry.second);
  }
}

void inifilex::merge_file(const inifilex& other, stringx text, stringx format) {
  // Merged into itself, the file gives its sections as they were: merging
  // may change those not reached yet.
  inifilex before;
  const inifilex* source = &other;
  if (&other == this) {
    for (const auto& s : *this) before.merge_section(s.first, s.second);
    source = &before;
  }
  for (const auto& s : *source)
    merge_section(stringx::formatted(format.c_str(), text.c_str(), s.first.c_str()), s.second);
}

void inifilex::add_section(stringx name) { get_or_insert(name); }

bool inifilex::move_key(stringx section, stringx key, stringx other_key) {
  value_type* s = find(section);
  if (!s) return false;
  dirty_ = true;
  return s->second.move_after(key, other_key);
}

stringx inifilex::get_string(stringx section, stringx key, stringx default_value) {
  const inifileentryx* v = find_value(*this, section, key);
  return v ? stringx(*v) : default_value;
}

void inifilex::set_string(stringx section, stringx key, stringx value) { store(section, key, value); }

void inifilex::store(const stringx& section, const stringx& key, const stringx& value) {
  get_or_insert(section).second.get_or_insert(key).second = value;
  dirty_ = true;
}

int inifilex::get_int(stringx section, stringx key, int default_value) {
  const inifileentryx* v = find_value(*this, section, key);
  if (!v || v->empty()) return default_value;
  const wchar_t* digits = v->c_str();
  int base = 10;
  // "0x1F" skips two characters and reads "1F" in base 16, giving 31. The prefix must be at the
  // very start, and a plain leading zero does not mean octal: "017" gives 17.
  if (v->starts_with(L"0x")) {  // either case of the x
    digits += 2;
    base = 16;
  }
  return int(lk::wcs_to_long(digits, nullptr, base));
}

void inifilex::set_int(stringx section, stringx key, int value) {
  store(section, key, stringx::formatted(L"%d", value));
}

bool inifilex::get_bool(stringx section, stringx key, bool default_value) {
  const inifileentryx* v = find_value(*this, section, key);
  if (!v || v->empty()) return default_value;
  // The whole value must match one of these words. A value such as "on" or "2" is therefore false
  // even when the default is true, because the default covers just missing and empty values.
  for (const wchar_t* yes : {L"Yes", L"Y", L"1", L"True"})
    if (v->equals(yes)) return true;
  return false;
}

void inifilex::set_bool(stringx section, stringx key, bool value) {
  store(section, key, value ? L"Yes" : L"No");
}

bool inifilex::is_dirty() { return dirty_; }
// The flag is information for callers: save_as writes the file whether or not it is set, and
// clears it after a successful write.
void inifilex::set_dirty(bool dirty) { dirty_ = dirty; }
bool inifilex::has_section(stringx section) { return contains(section); }
bool inifilex::has_key(stringx section, stringx key) { return find_value(*this, section, key) != nullptr; }

void inifilex::get_keys(stringx section, std::vector<stringx>& keys) {
  const value_type* s = find(section);
  if (!s) return;
  for (const auto& entry : s->second) keys.push_back(entry.first);
}

void inifilex::get_section_names(std::vector<stringx>& names) {
  for (const auto& s : *this) names.push_back(s.first);
}

int inifilex::find_sections(std::vector<stringx>& names, stringx prefix) {
  collect_sections(names, prefix);
  return int(names.size());
}

void inifilex::collect_sections(std::vector<stringx>& names, const stringx& prefix) const {
  for (const auto& s : *this)
    if (s.first.starts_with(prefix.c_str())) names.push_back(s.first);
}

void inifilex::get_numbered_values(stringx section, std::vector<stringx>& values, stringx format) {
  const value_type* s = find(section);
  if (!s) return;
  // A section of n entries holds at most n numbered keys, so the walk ends
  // even for a format without a number in it.
  const std::size_t limit = s->second.size();
  // The bound is inclusive because numbering may start at 1. With keys 1, 2 and 3 the limit is 3:
  // index 0 is missing and skipped, then 1, 2 and 3 are read.
  for (std::size_t i = 0; i <= limit; ++i) {
    const inifilesectionx::value_type* e = s->second.find(stringx::formatted(format.c_str(), int(i)));
    if (e) values.push_back(e->second);
    else if (i > 0) break;
  }
}

bool inifilex::rename_section(stringx old_name, stringx new_name) { return rename_section_to(old_name, new_name); }

bool inifilex::rename_section_to(const stringx& old_name, const stringx& new_name) {
  if (old_name.equals(new_name)) return true;
  if (!rename(old_name, new_name)) return false;
  dirty_ = true;
  return true;
}

bool inifilex::rename_key(stringx section, stringx old_key, stringx new_key) {
  value_type* s = find(section);
  if (!s) return false;
  if (old_key.equals(new_key)) return true;
  if (!s->second.rename(old_key, new_key)) return false;
  dirty_ = true;
  return true;
}

void inifilex::replace_section_prefix(stringx prefix, stringx replacement) {
  std::vector<stringx> names;
  collect_sections(names, prefix);
  for (const stringx& name : names) {
    stringx renamed(name);
    renamed.replace(renamed.find(prefix.c_str()), prefix.length(), replacement.c_str());
    rename_section_to(name, renamed);
  }
}

bool inifilex::delete_section(stringx section) { return erase_section(section); }

bool inifilex::erase_section(const stringx& section) {
  if (!erase(section)) return false;
  dirty_ = true;
  return true;
}

bool inifilex::delete_key(stringx section, stringx key) {
  value_type* s = find(section);
  if (!s || !s->second.erase(key)) return false;
  dirty_ = true;
  return true;
}

bool inifilex::clear_section(stringx section) {
  value_type* s = find(section);
  if (!s) return false;
  s->second.clear();
  dirty_ = true;
  return true;
}

void inifilex::clear() { lk::vector_map_i<inifilesectionx, stringx>::clear(); }

void inifilex::delete_sections(stringx prefix) {
  std::vector<stringx> names;
  collect_sections(names, prefix);
  for (const stringx& name : names) erase_section(name);
}

void inifilex::sort() {
  sort_sections();
  sort_all_keys();
}

// The base class must be named here. A plain sort() would find inifilex::sort, which calls
// sort_sections again without end.
void inifilex::sort_sections() { lk::vector_map_i<inifilesectionx, stringx>::sort(); }

void inifilex::sort_all_keys() {
  // The reference matters: a copy of the pair would be sorted and thrown away.
  for (auto& s : *this) sort_keys(s.second);
}

void inifilex::sort_keys(inifilesectionx& section) { section.sort(); }
void inifilex::sort_keys(stringx section) { sort_keys(get_or_insert(section).second); }

// Converts nothing by itself. The next load uses it for a file without a byte-order mark, and a
// save encodes with it.
void inifilex::set_code_page(int code_page) { code_page_ = code_page; }

bool inifilex::set_bom(bool bom) {
  bom_ = bom;
  return bom_;
}

int inifilex::last_error() { return last_error_; }
// Set when save_as fails to write and not cleared by a later success, so it is meaningful just
// after such a failure.
stringx inifilex::failed_file() { return failed_file_; }

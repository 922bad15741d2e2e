// The in-memory INI file of the launcher: ordered sections of ordered
// key/value entries, case-insensitive names, typed reads, and the text
// encoding the file had when it was read. Pure code: the file system is
// reached only through inifile_io.h. Nothing is written unless a save is asked.
#pragma once
#include <cstddef>
#include <vector>

#include "foundation/stringx.h"
#include "foundation/vector_map.h"

// The value of one entry; its key is the first element of its pair.
class inifileentryx : public stringx {
 public:
  inifileentryx() = default;
  inifileentryx(const stringx& value) : stringx(value) {}
  using stringx::operator=;
};

// One section; its name is the first element of the pair that holds it.
class inifilesectionx : public lk::vector_map_i<inifileentryx, stringx> {
 public:
  inifilesectionx() = default;
  inifilesectionx(const inifilesectionx&) = default;
  // Moves, so that a growing file moves its sections instead of copying them.
  inifilesectionx(inifilesectionx&&) noexcept = default;
  inifilesectionx& operator=(const inifilesectionx&) = default;
  inifilesectionx& operator=(inifilesectionx&&) noexcept = default;
  virtual ~inifilesectionx() = default;
};

class inifilex : public lk::vector_map_i<inifilesectionx, stringx> {
 public:
  // Bits of the flags of save / save_as.
  enum save_flags : unsigned char {
    save_sorted = 1,        // sort the sections (not the keys) first
    save_skip_empty = 2,    // a file without sections is not written (true)
    save_use_encoding = 4,  // apply the code page and mark arguments first
  };

  inifilex() = default;
  virtual ~inifilex() = default;  // discards the model, never writes

  // Stores file name and separator; reads nothing.
  virtual void set_file(stringx name, stringx separator);
  // Reads and parses the file. False when it cannot be read (last_error
  // gives the Windows error, the model stays empty) or when a header lacks
  // its "]" or an entry comes before the first header (last_error 0, what
  // was read before the faulty line stays).
  virtual bool load(stringx name, stringx separator, bool keep_bare_lines);
  // save_as with the current file name.
  virtual bool save(unsigned char flags, int code_page, bool bom);
  // Writes the model. False for an empty name, or when the file cannot be
  // written: then last_error gives the Windows error and failed_file the
  // name, and the model and the dirty flag are unchanged.
  virtual bool save_as(stringx name, unsigned char flags, int code_page, bool bom);
  virtual void set_separator(stringx separator);
  virtual stringx separator();
  virtual stringx file_name();
  // set_string for every entry of `section`, in order, into `section_name`.
  virtual void merge_section(stringx section_name, const inifilesectionx& section);
  // merge_section for every section of `other`; the new section name is
  // `format` formatted with two wide strings: `text`, then the section name.
  virtual void merge_file(const inifilex& other, stringx text, stringx format);
  // Get-or-insert of an empty section; leaves the dirty flag alone.
  virtual void add_section(stringx name);
  // Moves `key` directly after `other_key`. False unless both exist in the
  // section; an existing section is marked dirty either way.
  virtual bool move_key(stringx section, stringx key, stringx other_key);
  // The stored value (also when empty) or, for a missing key, the default.
  virtual stringx get_string(stringx section, stringx key, stringx default_value);
  virtual void set_string(stringx section, stringx key, stringx value);
  // Base 16 after a leading "0x"/"0X", else base 10; saturates at the 32-bit
  // limits. A missing key or an empty value gives the default.
  virtual int get_int(stringx section, stringx key, int default_value);
  virtual void set_int(stringx section, stringx key, int value);
  // True for "Yes", "Y", "1", "True" (any case), false for any other
  // non-empty value; a missing key or an empty value gives the default.
  virtual bool get_bool(stringx section, stringx key, bool default_value);
  virtual void set_bool(stringx section, stringx key, bool value);
  virtual bool is_dirty();
  virtual void set_dirty(bool dirty);
  virtual bool has_section(stringx section);
  virtual bool has_key(stringx section, stringx key);
  // Appends the section's keys in order (nothing for a missing section).
  virtual void get_keys(stringx section, std::vector<stringx>& keys);
  virtual void get_section_names(std::vector<stringx>& names);
  // Appends the names that begin with `prefix`; returns the list's new size.
  virtual int find_sections(std::vector<stringx>& names, stringx prefix);
  // Appends the values of the keys `format` formatted with 0, 1, 2, ...; a
  // missing index 0 is skipped, the first other gap ends the list.
  virtual void get_numbered_values(stringx section, std::vector<stringx>& values, stringx format);
  // Renames in place. True without change for equal names; false when the
  // old one is missing or the new one exists.
  virtual bool rename_section(stringx old_name, stringx new_name);
  virtual bool rename_key(stringx section, stringx old_key, stringx new_key);
  // rename_section of every section beginning with `prefix` to the name with
  // that prefix replaced.
  virtual void replace_section_prefix(stringx prefix, stringx replacement);
  virtual bool delete_section(stringx section);
  virtual bool delete_key(stringx section, stringx key);
  // Empties an existing section (it stays). False when it is missing.
  virtual bool clear_section(stringx section);
  // Removes all sections; the dirty flag stays as it is.
  virtual void clear();
  virtual void delete_sections(stringx prefix);
  // Sorting changes neither the dirty flag nor the file.
  virtual void sort();
  virtual void sort_sections();
  virtual void sort_all_keys();
  virtual void sort_keys(inifilesectionx& section);
  virtual void sort_keys(stringx section);  // creates a missing section
  virtual void set_code_page(int code_page);
  virtual bool set_bom(bool bom);
  virtual int last_error();
  virtual stringx failed_file();

  // The pure halves of load and save, for callers and tests that hold text.
  // parse_text replaces the model by `text` (the rules of load); to_text
  // gives the lines of the model, each followed by CR LF.
  bool parse_text(const stringx& text, stringx separator, bool keep_bare_lines);
  stringx to_text() const;

  int code_page() const { return code_page_; }
  bool bom() const { return bom_; }

 private:
  // The work of the operations named alike, on strings the caller holds.
  void store(const stringx& section, const stringx& key, const stringx& value);
  void collect_sections(std::vector<stringx>& names, const stringx& prefix) const;
  bool rename_section_to(const stringx& old_name, const stringx& new_name);
  bool erase_section(const stringx& section);

  bool parse_lines(const stringx& text);
  bool parse_line(const stringx& line, std::size_t& current);

  stringx file_name_;
  bool keep_bare_lines_ = false;
  bool dirty_ = false;
  stringx separator_ = L"=";
  int code_page_ = -1;
  bool bom_ = false;
  int last_error_ = 0;
  stringx failed_file_;
};

// One value from a file in one call: a fresh inifilex loads `file` with "="
// and without bare lines; a failed load gives the default.
int read_ini_int(stringx file, stringx section, stringx key, int default_value);
stringx read_ini_string(stringx file, stringx section, stringx key, stringx default_value);

// The narrow profile reads the skin description is made of, as an interface:
// the launcher reads its temporary skin.ini with the system's profile
// functions, tests and the package tool read the text in memory.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace ui {

class skin_profile {
 public:
  virtual ~skin_profile() = default;
  // The value of `key` in `section` cut to capacity - 1 characters; empty
  // when the section or key is missing (a present empty value is the same).
  virtual std::string value(const char* section, const char* key, std::size_t capacity) const = 0;
  // The section names in file order, as far as a buffer of `capacity`
  // bytes of NUL-ended names holds them.
  virtual std::vector<std::string> section_names(std::size_t capacity) const = 0;
};

// A profile over INI text in memory, read the way the system's profile
// functions read a narrow file: names and keys without regard to case, the
// first of duplicates wins, blanks around names and values dropped, one pair
// of quotes around a value removed.
class skin_profile_text : public skin_profile {
 public:
  explicit skin_profile_text(const std::string& text);
  std::string value(const char* section, const char* key, std::size_t capacity) const override;
  std::vector<std::string> section_names(std::size_t capacity) const override;

 private:
  struct section {
    std::string name;
    std::vector<std::pair<std::string, std::string>> values;
  };
  std::vector<section> sections_;
};

}  // namespace ui

// The profile reads the skin description is made of, as an interface: the
// launcher reads its temporary skin.ini with the system's profile functions,
// tests and the package tool read the narrow text in memory.
#pragma once
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "foundation/stringx.h"

namespace ui {

class skin_profile {
 public:
  virtual ~skin_profile() = default;
  // The value of `key` in `section` cut to capacity - 1 characters; empty
  // when the section or key is missing (a present empty value is the same).
  virtual stringx value(const wchar_t* section, const wchar_t* key, std::size_t capacity) const = 0;
  // The section names in file order, as far as a buffer of `capacity`
  // characters of NUL-ended names holds them.
  virtual std::vector<stringx> section_names(std::size_t capacity) const = 0;
};

// A profile over narrow INI text in memory, read the way the system's
// profile functions read a narrow file: names and keys without regard to
// case, the first of duplicates wins, blanks around names and values
// dropped, one pair of quotes around a value removed. Each byte becomes the
// character of the same number, so narrow_text gives the bytes back.
class skin_profile_text : public skin_profile {
 public:
  explicit skin_profile_text(const std::string& text);
  stringx value(const wchar_t* section, const wchar_t* key, std::size_t capacity) const override;
  std::vector<stringx> section_names(std::size_t capacity) const override;

 private:
  struct section {
    std::string name;
    std::vector<std::pair<std::string, std::string>> values;
  };
  std::vector<section> sections_;
};

// The bytes of a text skin_profile_text gave (each character cut to 8 bits).
std::string narrow_text(const stringx& text);

}  // namespace ui

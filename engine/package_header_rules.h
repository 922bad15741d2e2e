// The rules of the package header's values, apart from how the file is
// read: the fault list and size list of [Test], the cabinet's path, the
// support size and the file list of [Files]. Portable C++ on UTF-16 text,
// so that the native sanitizer build can fuzz what a package may hold.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace lkengine {
namespace header_rules {

typedef std::u16string text;
typedef std::vector<std::pair<text, text>> entries;

struct fault {
  text call;               // "object.slot", leading blanks removed
  int ordinal = 0;         // "#n": the n-th occurrence only; 0: every one
  std::int32_t code = 0;   // the number after the last ':' (0x... hex, 0... octal)
};

// "package.11#2:0x80004005;item.44:5": entries without a ':' after their
// first character, or with an empty call, are skipped.
std::vector<fault> parse_faults(const text& list);
// Numbers separated by ',' and blanks (0x... hex, 0... octal); the list
// ends at the first text that is no number. Each is cut to 32 bits.
std::vector<std::uint32_t> parse_sizes(const text& list);
// An unsigned 64-bit number as above; 0 when the text holds none, the
// largest value when it is larger; a negative number wraps.
std::uint64_t parse_size(const text& value);
// [Package] Cabinet: empty gives the header's own path with ".cab" for its
// extension; a name without a backslash lies beside the header; anything
// else is used as written.
text cabinet_path(const text& header_path, const text& cabinet);
// File1 .. FileN of [Files] in the order of their numbers, N being the
// section's Count (a decimal number; none when it is missing, not a
// number or not positive). Keys match
// without regard to ASCII case; the first of repeated keys wins; empty
// names are skipped. Only the entries themselves are walked, so a Count of
// two billion costs no more than the section's size.
std::vector<text> file_names(const entries& files_section);

}  // namespace header_rules
}  // namespace lkengine

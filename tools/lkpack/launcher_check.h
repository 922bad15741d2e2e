// Reads a launcher file the way the launcher itself will: where its image
// ends, whether it counts as packaged, the payload entries as the extractor
// walks them (with the extractor's own table reader and refusals), and the
// certificate table of an Authenticode signature. Shared by verify, sign and
// payload (which checks what it wrote before putting it in place).
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace lkpack {

struct checked_entry {
  std::string stored_name, stored_path, third;  // UTF-8, the path with backslashes
  std::uint64_t size = 0;
  std::uint64_t data_offset = 0;  // in the file
  bool deferred = false;          // a data*.cab left in the package unless extract_all
  bool compressed = false;        // the stored name differs from the path's file name: expanded
};

struct launcher_check {
  std::uint64_t file_size = 0;
  std::uint64_t image_end = 0;       // where a payload starts
  std::uint64_t raw_end = 0;         // the furthest byte of any section's data
  bool packaged = false;             // the launcher will unpack itself
  bool has_table = false;            // the extractor reads the whole table without refusing it
  std::string refusal;               // why the extractor stops, when it does
  std::vector<checked_entry> entries;  // the entries read before any refusal
  std::uint64_t table_end = 0;       // the byte after the last entry's data
  std::uint64_t certificate_offset = 0, certificate_size = 0;  // 0 when unsigned
  std::uint64_t certificate_directory = 0;  // where the headers name them

  bool is_signed() const { return certificate_size != 0; }
  // The signature's table lies inside the file, after the payload, at its end.
  bool certificate_in_place() const;
};

// Checks the file at `path`; false with the reason in *error when it cannot
// be read or is not an executable (then nothing else is meaningful).
bool check_launcher(const std::filesystem::path& path, launcher_check* out, std::string* error);

// The report `lkpack verify` prints, one fact per line.
std::string describe(const launcher_check& c, const std::string& name);

}  // namespace lkpack

// A Microsoft cabinet (.cab) of one folder, MSZIP-compressed, as Windows'
// cabinet library reads it: the package's data1.cab. Written by the tool
// itself (zlib's deflate) so that the native and the Windows build make the
// same bytes from the same files. Portable C++.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace lkpack {

struct cabinet_file {
  std::string name;  // the name inside the cabinet, UTF-8, folders separated by backslashes
  std::filesystem::path source;
};

// Writes the files, in order, to `output` (a new file), showing progress on
// a terminal. False with the reason in *error: a source that cannot be read,
// more than 65535 files, or more than the 2 GB one cabinet folder holds.
bool write_cabinet(const std::vector<cabinet_file>& files, const std::filesystem::path& output, std::string* error);

// The cabinet checksum of a data block (its bytes, then seeded into the
// block's two size fields), as the format defines it.
std::uint32_t cabinet_checksum(const std::uint8_t* data, std::size_t size, std::uint32_t seed);

}  // namespace lkpack

// Outputs that appear under their names only when complete: a file or a
// folder is written under a temporary name beside its target and renamed
// into place at the end, so a failed or interrupted command leaves the
// target as it was. Portable C++ (std::filesystem).
#pragma once
#include <filesystem>
#include <string>

namespace lkpack {

// One output file. The temporary is removed unless commit() succeeded.
class output_file {
 public:
  explicit output_file(const std::filesystem::path& target);
  ~output_file();
  output_file(const output_file&) = delete;
  output_file& operator=(const output_file&) = delete;

  // Where the command writes the file's bytes (not yet created).
  const std::filesystem::path& temporary() const { return temporary_; }
  const std::filesystem::path& target() const { return target_; }
  // Renames the temporary onto the target, replacing an older file; false
  // with the reason in *error (the target is then untouched).
  bool commit(std::string* error);

 private:
  std::filesystem::path target_, temporary_;
  bool committed_ = false;
};

// One output folder. Its files are written below staging(); commit() moves
// each into the target folder (created when missing), replacing files of
// the same names and keeping the folder's other files. The staging folder is
// removed in any case.
class output_folder {
 public:
  explicit output_folder(const std::filesystem::path& target);
  ~output_folder();
  output_folder(const output_folder&) = delete;
  output_folder& operator=(const output_folder&) = delete;

  // Creates the staging folder; false with the reason in *error.
  bool create(std::string* error);
  const std::filesystem::path& staging() const { return staging_; }
  bool commit(std::string* error);

 private:
  std::filesystem::path target_, staging_;
};

// A name beside `target` that no other lkpack process uses at the same time.
std::filesystem::path temporary_name_beside(const std::filesystem::path& target);

}  // namespace lkpack

// Temporary names beside their targets, renamed into place when complete.
#include "tools/lkpack/atomic_output.h"

#include <atomic>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <process.h>
#define lkpack_getpid _getpid
#else
#include <unistd.h>
#define lkpack_getpid getpid
#endif

namespace lkpack {

namespace fs = std::filesystem;

// Builds a unique name in the target's own folder and uses it for staging: callers write there,
// and commit() renames the result into place. Staying beside the target normally keeps both on one
// file system, which rename needs. The destructors clean up whatever was not moved.
fs::path temporary_name_beside(const fs::path& target) {
  static std::atomic<unsigned> counter{0};
  fs::path name = target.filename();
  // The process id separates running processes and the counter separates names within one, as in
  // data1.cab.lkpack-4242-0.tmp.
  name += ".lkpack-" + std::to_string(lkpack_getpid()) + "-" + std::to_string(counter++) + ".tmp";
  return target.parent_path() / name;
}

output_file::output_file(const fs::path& target) : target_(target), temporary_(temporary_name_beside(target)) {}

output_file::~output_file() {
  std::error_code ec;
  // The error_code form does not throw, which matters in a destructor, and a temporary that was
  // never created is no error.
  if (!committed_) fs::remove(temporary_, ec);
}

bool output_file::commit(std::string* error) {
  std::error_code ec;
  if (fs::is_directory(target_, ec)) {
    *error = target_.u8string() + " is a folder";
    return false;
  }
  // Whoever wrote the temporary must have closed it by now, or buffered bytes may be missing from
  // it.
  fs::rename(temporary_, target_, ec);
  if (ec) {
    *error = "cannot write " + target_.u8string() + ": " + ec.message();
    return false;
  }
  // Set only after the rename, so a failed commit still has its temporary removed.
  committed_ = true;
  return true;
}

output_folder::output_folder(const fs::path& target) : target_(target), staging_(temporary_name_beside(target)) {}

output_folder::~output_folder() {
  std::error_code ec;
  fs::remove_all(staging_, ec);
}

bool output_folder::create(std::string* error) {
  std::error_code ec;
  if (fs::exists(target_, ec) && !fs::is_directory(target_, ec)) {
    *error = target_.u8string() + " exists and is not a folder";
    return false;
  }
  fs::create_directories(staging_, ec);
  if (ec) *error = "cannot create " + staging_.u8string() + ": " + ec.message();
  return !ec;
}

bool output_folder::commit(std::string* error) {
  std::error_code ec;
  std::vector<fs::path> files;
  // Paths are collected before any file moves, because renaming would change the tree being
  // walked. They are relative to the staging folder: a/b.txt there becomes a/b.txt below the
  // target. Empty folders are not carried over.
  for (fs::recursive_directory_iterator it(staging_, ec), end; !ec && it != end; it.increment(ec))
    if (!it->is_directory()) files.push_back(it->path().lexically_relative(staging_));
  if (!ec) fs::create_directories(target_, ec);
  for (const fs::path& f : files) {
    if (ec) break;
    const fs::path to = target_ / f;
    fs::create_directories(to.parent_path(), ec);
    if (!ec && fs::is_directory(to)) ec = std::make_error_code(std::errc::is_a_directory);
    if (!ec) fs::rename(staging_ / f, to, ec);
    if (ec) *error = "cannot write " + to.u8string() + ": " + ec.message();
  }
  // A failure in the loop has already named its file; this covers the walk and the creation of the
  // target folder.
  if (ec && error->empty()) *error = "cannot write " + target_.u8string() + ": " + ec.message();
  return !ec;
}

}  // namespace lkpack

// The payload extractor. The table is read with the pure reader of
// payload_table.h; an entry whose name or path would leave the destination
// is refused before anything of it is written.
#include "transfer/payload_extractor.h"

#include <windows.h>

#include <memory>

#include "foundation/kernel_wrappers.h"
#include "transfer/file_lite.h"
#include "transfer/launcher_image.h"
#include "transfer/lz_expand.h"
#include "transfer/payload_table.h"
#include "transfer/zpath.h"

namespace lk {
namespace {

using namespace payload;

bool folder_exists(const stringx& path) {
  DWORD a = get_file_attributes(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// Creates each missing level of `folder` (which ends in a backslash) after
// its root; every level created is listed so that clean-up can remove it.
void create_folder_levels(const zpath& folder, std::vector<stringx>* created) {
  const int root = folder.root().length();
  for (int p = folder.find(L'\\', root + 1); p >= 0; p = folder.find(L'\\', p + 1)) {
    stringx level = folder.substr(0, p + 1);
    if (folder_exists(level)) continue;
    if (create_directory(level.c_str(), nullptr) && created) created->push_back(level);
  }
}

// Names compared as the file system would see them alike (the user's
// locale, ignoring case), so that a stored name differing only in the case
// of a non-ASCII letter is not taken for a compressed one.
bool same_file_name(const zpath& path, const zpath::_substr_ref& name, const stringx& other) {
  return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, path.c_str() + name.position(), name.length(),
                        other.c_str(), other.length()) == CSTR_EQUAL;
}

// Reads what is there, up to `count` bytes.
DWORD read_some(file_lite& in, std::uint8_t* buffer, DWORD count) {
  DWORD total = 0;
  while (total < count) {
    int got = in.read(buffer + total, count - total);
    if (got <= 0) break;
    total += DWORD(got);
  }
  return total;
}

// Reads exactly `count` bytes or fails.
bool read_fully(file_lite& in, std::uint8_t* buffer, DWORD count) { return read_some(in, buffer, count) == count; }

class extractor {
 public:
  extractor(const stringx& destination, std::vector<stringx>* files, std::vector<stringx>* folders, bool all)
      : dest_(destination), files_(files), folders_(folders), all_(all), buffer_(new std::uint8_t[work_buffer_bytes]) {
    if (!dest_.empty() && dest_.back() != L'\\' && dest_.back() != L'/') dest_.push_back(L'\\');
  }

  int run(const stringx& launcher_path) {
    const std::uint64_t offset = launcher_image_end(launcher_path);
    if (!in_.open_read(zpath(launcher_path))) return cannot_open_launcher;
    WIN32_FIND_DATAW found;
    if (!scoped_find_handle(find_first_file(launcher_path.c_str(), &found)).valid()) return launcher_not_found;
    file_size_ = (std::uint64_t(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
    // The reader seeks with 32-bit offsets.
    if (!extractor_can_read(file_size_, offset)) return malformed_table;
    std::uint32_t count = 0;
    in_.seek(LONG(offset), FILE_BEGIN);
    if (!read_fully(in_, buffer_.get(), 4) || !read_count(buffer_.get(), 4, &count)) return malformed_table;
    // A destination that is not there yet is made, as the entries' folders are.
    create_folder_levels(dest_, folders_);
    std::uint64_t cursor = offset + 4;
    for (std::uint32_t i = 0; i < count; ++i) {
      int r = entry(&cursor);
      if (r != ok) return r;
    }
    return ok;
  }

 private:
  // The entry at *cursor; moves the cursor past its data. The entry's texts
  // live in members, reused from one entry to the next.
  int entry(std::uint64_t* cursor) {
    entry_header& h = header_;
    in_.seek(LONG(*cursor), FILE_BEGIN);
    DWORD got = read_some(in_, buffer_.get(), DWORD(max_header_bytes));
    if (parse_entry_header(buffer_.get(), got, &h) != parse_status::ok) return malformed_table;
    if (!entry_is_safe(h)) return unsafe_entry_path;
    const std::uint64_t data = *cursor + h.header_length;
    if (h.size > file_size_ - data) return malformed_table;
    *cursor = data + h.size;

    h.stored_path.replace_all(L"/", L"\\");
    stored_path_ = h.stored_path;
    const zpath::_substr_ref dir = stored_path_.directory();
    if (is_deferred_cabinet(h.stored_name, h.stored_path) && !all_) return ok;
    target_ = dest_;
    target_.append(stored_path_.c_str() + dir.position(), dir.length());
    if (!dir.empty()) create_folder_levels(target_, folders_);
    target_.append(h.stored_name);
    int r = copy_data(target_, data, h.size);
    if (r != ok) return r;

    // A stored name other than the path's file name is a compressed one.
    if (!same_file_name(stored_path_, stored_path_.file_name(), h.stored_name)) {
      const stringx expanded = dest_ + stored_path_;
      if (lz_expand_file(target_, expanded) > 0) {
        delete_file(target_.c_str());
        if (files_) files_->push_back(expanded);
        return ok;
      }
    }
    if (files_) files_->push_back(target_);
    return ok;
  }

  int copy_data(const zpath& target, std::uint64_t data, std::uint32_t size) {
    file_lite out;
    if (!out.open_write(target, CREATE_ALWAYS)) return cannot_create_target;
    in_.seek(LONG(data), FILE_BEGIN);
    for (std::uint32_t left = size; left > 0;) {
      const DWORD piece = left < copy_piece_bytes ? DWORD(left) : DWORD(copy_piece_bytes);
      if (!read_fully(in_, buffer_.get(), piece)) {
        out.close();
        delete_file(target.c_str());
        return malformed_table;
      }
      if (out.write(buffer_.get(), piece) != int(piece)) {
        // A full disk must not leave a partial file that no list names.
        out.close();
        delete_file(target.c_str());
        return cannot_write_target;
      }
      left -= piece;
    }
    return ok;
  }

  zpath dest_;  // ends in a separator unless empty
  std::vector<stringx>* files_;
  std::vector<stringx>* folders_;
  bool all_;
  std::unique_ptr<std::uint8_t[]> buffer_;
  file_lite in_;
  std::uint64_t file_size_ = 0;
  entry_header header_;
  zpath stored_path_, target_;
};

}  // namespace

int extract_payload(const stringx& launcher_path, const stringx& destination,
                    std::vector<stringx>* extracted_files, std::vector<stringx>* created_folders,
                    bool extract_all) {
  return extractor(destination, extracted_files, created_folders, extract_all).run(launcher_path);
}

}  // namespace lk

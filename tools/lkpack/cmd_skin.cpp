// lkpack skin: builds a scrambled skin package from a folder holding skin.ini
// and its pictures, or lists what a package holds.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/lkpack/atomic_output.h"
#include "tools/lkpack/command.h"
#include "tools/lkpack/skin_builder.h"
#include "ui/gif_bitmap.h"
#include "ui/packed_dib.h"
#include "ui/skin_description.h"
#include "ui/skin_package.h"

namespace lkpack {

namespace fs = std::filesystem;

namespace {

// Builds a skin package by letting the skin description reader ask for its pictures, recording the
// names, and joining skin.ini and the checked pictures into one block that is scrambled as a
// whole. Listing goes the other way: the whole file is unscrambled and its entries are read back.
// build_skin_package is visible outside this file because build-package uses it too, which is why
// it takes the command name for its messages.
const command_syntax syntax = {
    "skin",
    "builds a skin package from a skin folder, or lists one",
    {"SKIN_FOLDER", "OUTPUT"},
    2,
    "Builds the scrambled skin package OUTPUT from SKIN_FOLDER's skin.ini and the pictures it names "
    "(.gif or .bmp; a missing picture, or one the launcher could not draw, is refused), or with --list "
    "prints the entries of a skin package with their sizes.",
    {{"--list", "PACKAGE", "List the entries of the skin package PACKAGE instead of building one."}},
};

bool read_file(const fs::path& p, std::string& bytes) {
  std::ifstream f(p, std::ios::binary);
  if (!f) return false;
  bytes.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  return true;
}

// Changes only the ASCII letters A to Z, so the result does not depend on the locale and the bytes
// of other UTF-8 characters stay intact.
std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

// Records every picture name the description asks for.
struct name_recorder : ui::skin_picture_source {
  // A set, so a picture named twice is packed once, and the entries follow in sorted order.
  std::set<std::string> names;
  std::shared_ptr<ui::skin_image> load(const std::string& name, std::uint32_t, ui::colour_ref) override {
    names.insert(name);
    return nullptr;
  }
};

// Why the launcher could not draw `bytes` named `name`, or empty.
std::string picture_problem(const std::string& name, const std::string& bytes) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  // BACK.GIF gives .gif. A name shorter than four characters gives an empty extension and ends at
  // the last message.
  const std::string extension = name.size() >= 4 ? lower(name.substr(name.size() - 4)) : "";
  if (extension == ".gif") {
    ui::gif_picture picture;
    const int rc = ui::gif_to_dib(data, bytes.size(), picture);
    return rc == 0 ? "" : "is not a GIF file the launcher can read (code " + std::to_string(rc) + ")";
  }
  if (extension == ".bmp") {
    ui::dib_layout layout;
    return ui::check_bmp_file(data, bytes.size(), layout)
               ? ""
               : "is not an uncompressed bitmap of 1, 4, 8, 16, 24 or 32 bits per pixel";
  }
  return "is neither a .gif nor a .bmp picture";
}

// Appends the name, a zero, the size as decimal text, a zero and the raw data: a.gif with three
// bytes becomes a.gif, zero, 3, zero and those bytes. Nothing ends the data, so the size alone
// tells where the next entry starts.
void add_entry(std::string& content, const std::string& name, const std::string& data) {
  content += name;
  content += '\0';
  content += std::to_string(data.size());
  content += '\0';
  content += data;
}

int list(const fs::path& package) {
  std::string bytes;
  if (!read_file(package, bytes)) {
    std::fprintf(stderr, "lkpack skin: cannot read %s\n", package.u8string().c_str());
    return 1;
  }
  std::vector<std::uint8_t> content(bytes.begin(), bytes.end());
  ui::scramble_bytes(content.data(), content.size(), ui::skin_key(), ui::scramble_direction::decode);
  std::vector<ui::skin_entry> entries;
  std::size_t at = 0;
  const ui::skin_package_error error = ui::read_skin_entries(content.data(), content.size(), entries, &at);
  // Printed before the error is looked at, so a damaged package still shows the entries that could
  // be read.
  for (const ui::skin_entry& e : entries) std::printf("%10zu  %s\n", e.size, e.name.c_str());
  if (error != ui::skin_package_error::none) {
    std::fprintf(stderr, "lkpack skin: %s: damaged at offset %zu: %s\n", package.u8string().c_str(), at,
                 ui::describe(error));
    return 1;
  }
  return 0;
}

int run(const parsed_args& args) {
  if (args.has("--list")) {
    if (!args.positional.empty()) throw usage_error("unexpected argument '" + args.positional[0] + "' with '--list'");
    return list(fs::u8path(args.get("--list")));
  }
  // The syntax lets both arguments be absent for the sake of --list, so building checks them here.
  // The count given is the index of the first one missing: with one argument the message names
  // OUTPUT.
  if (args.positional.size() < 2) throw usage_error("missing argument " + syntax.positional[args.positional.size()]);
  return build_skin_package(fs::u8path(args.positional[0]), fs::u8path(args.positional[1]), "lkpack skin") ? 0 : 1;
}

const command_registration registered(syntax, run);

}  // namespace

bool build_skin_package(const fs::path& folder, const fs::path& output, const char* command) {
  std::string ini;
  if (!read_file(folder / "skin.ini", ini)) {
    std::fprintf(stderr, "%s: %s holds no skin.ini\n", command, folder.u8string().c_str());
    return false;
  }
  // The folder's files by their names without regard to case, as the
  // launcher finds entries.
  std::map<std::string, fs::path> files;
  // A folder that cannot be listed yields an empty map, and each picture is then reported as
  // lacking.
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (entry.is_regular_file()) files[lower(entry.path().filename().u8string())] = entry.path();
  ui::skin_profile_text profile(ini);
  name_recorder recorder;
  ui::skin_description description;
  // Run only for the names it asks the recorder for; the description itself is not used
  // afterwards.
  description.read(profile, recorder, ui::skin_system_colours());

  std::string content;
  add_entry(content, "skin.ini", ini);
  // Cleared on a problem while the loop goes on, so one run reports every bad picture.
  bool ok = true;
  for (const std::string& name : recorder.names) {
    auto found = files.find(lower(name));
    std::string bytes;
    if (found == files.end() || !read_file(found->second, bytes)) {
      std::fprintf(stderr, "%s: skin.ini names %s, which %s lacks\n", command, name.c_str(), folder.u8string().c_str());
      ok = false;
      continue;
    }
    const std::string problem = picture_problem(name, bytes);
    if (!problem.empty()) {
      std::fprintf(stderr, "%s: %s %s\n", command, name.c_str(), problem.c_str());
      ok = false;
      continue;
    }
    // Stored under the spelling in skin.ini, which may differ in case from the file on disk.
    add_entry(content, name, bytes);
  }
  if (!ok) return false;
  std::vector<std::uint8_t> scrambled(content.begin(), content.end());
  // The counterpart of the decode in list, with the same key and also over the whole content at
  // once, so the two must change together.
  ui::scramble_bytes(scrambled.data(), scrambled.size(), ui::skin_key(), ui::scramble_direction::encode);
  output_file file(output);
  std::ofstream out(file.temporary(), std::ios::binary);
  out.write(reinterpret_cast<const char*>(scrambled.data()), std::streamsize(scrambled.size()));
  // Closed before the test, so that a failed last flush prevents the commit.
  out.close();
  std::string error;
  if (!out || !file.commit(&error)) {
    std::fprintf(stderr, "%s: cannot write %s\n", command, output.u8string().c_str());
    return false;
  }
  std::printf("%s: skin.ini and %zu pictures, %zu bytes\n", output.u8string().c_str(), recorder.names.size(),
              scrambled.size());
  return true;
}

}  // namespace lkpack

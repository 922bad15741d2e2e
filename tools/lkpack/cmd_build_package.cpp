// lkpack build-package: a package folder from a description folder. The
// description's package.ini names the product, the install folder and the
// files to install; the tool writes data1.hdr, packs the files into data1.cab
// and copies setup.ini, the string files, the engine and the launcher.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "tools/lkpack/atomic_output.h"
#include "tools/lkpack/cabinet_writer.h"
#include "tools/lkpack/command.h"
#include "tools/lkpack/package_description.h"
#include "tools/lkpack/package_prerequisites.h"
#include "tools/lkpack/payload_writer.h"
#include "tools/lkpack/skin_builder.h"

namespace lkpack {
namespace {

namespace fs = std::filesystem;

// Turns a description folder into a package by passing one ini_model through every step: read_ini
// fills it, the --set overrides change it, and the header, cabinet and layout are then derived
// from it and from one list of source files. All source files are measured before the staged
// output folder is created, so a missing one ends the build early. After that a single ok flag
// links the steps: the first failure skips the later ones, and run returns without reaching
// commit.
command_syntax make_spec() {
  return {
      "build-package",
      "a package folder from a description folder",
      {"DESCRIPTION", "OUTPUT"},
      0,
      "Builds a package folder OUTPUT from the description folder DESCRIPTION. DESCRIPTION holds "
      "package.ini ([Package] ProductName, ProductCode, Version, InstallFolder, optional SupportSize; "
      "[Files] INSTALLED\\PATH=SOURCE relative to DESCRIPTION; an optional [Test] section is copied into "
      "the header as it is), setup.ini, the string files 0x????.ini and optionally setup.bmp or "
      "setup.gif. Writes data1.hdr, data1.cab, layout.bin and setup.inx and copies the rest. The folder "
      "is written in full before its files replace those of an older build (other files in OUTPUT stay). "
      "[Package] Skin names a skin folder (relative to DESCRIPTION), built into the skin package that "
      "setup.ini's [Startup] Skin names. Prerequisites: the .prq files that setup.ini's "
      "[LKSetupPrerequisites] PreReqN name are taken from DESCRIPTION/LKSetupPrerequisites, and the files "
      "they describe from its <Id> folders or a --media folder into the package's media; files with a URL "
      "may stay on the web.",
      {
          {"--engine", "FILE", "The setup engine LKSetup.dll to copy into the package."},
          {"--launcher", "FILE", "The launcher setup.exe to copy into the package."},
          {"--set", "SECTION.KEY=VALUE", "Overrides or adds one value of package.ini.", true},
          {"--media", "DIR", "A folder with prerequisite files (by their LocalFile names) to put on the media.",
           true},
      },
  };
}

// Fails only when the file cannot be opened, and *out is then left as it was. Binary mode hands
// the line ends to parse_ini_text unchanged.
bool read_ini(const fs::path& p, ini_model* out) {
  std::ifstream f(p, std::ios::binary);
  if (!f) return false;
  *out = parse_ini_text(std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()));
  return true;
}

// Writes text as UTF-16 LE with a byte order mark (the engine reads it with
// the system's profile functions, which take that form for any language).
bool write_utf16(const fs::path& p, const std::string& utf8) {
  std::ofstream f(p, std::ios::binary);
  // The mark is simply the first code unit of the text, so the loop below writes it like any
  // other, as the bytes FF FE.
  std::u16string text = u"\xFEFF" + utf8_to_utf16(utf8);
  for (char16_t c : text) {
    // Low byte first, whatever the byte order of the building machine: 'A' (0x0041) becomes 41 00.
    f.put(char(c & 0xFF));
    f.put(char(c >> 8));
  }
  return bool(f);
}

// The copy keeps the file name of its source, so an --engine or --launcher file lands in the
// package under the name it has on disk.
bool copy_into(const fs::path& from, const fs::path& folder) {
  std::error_code ec;
  // The error_code overload reports a failure instead of throwing, which lets run end with its
  // normal exit code.
  fs::copy_file(from, folder / from.filename(), fs::copy_options::overwrite_existing, ec);
  if (ec) std::fprintf(stderr, "lkpack build-package: cannot copy %s: %s\n", from.u8string().c_str(), ec.message().c_str());
  return !ec;
}

struct file_entry {
  std::string installed;  // backslash-separated path below the install folder
  fs::path source;
};

// Packs the files under their installed paths.
bool make_cabinet(const std::vector<file_entry>& files, const fs::path& cabinet) {
  std::vector<cabinet_file> entries;
  for (const auto& f : files) entries.push_back({f.installed, f.source});
  std::string error;
  if (!write_cabinet(entries, cabinet, &error)) std::fprintf(stderr, "lkpack build-package: %s\n", error.c_str());
  return error.empty();
}

// layout.bin and setup.inx are the engine's own files; the reference
// engine reads neither, so they carry only a signature and the file names.
bool write_layout(const fs::path& output, const std::vector<file_entry>& files) {
  std::ofstream layout(output / "layout.bin", std::ios::binary);
  // The count is written as decimal text and every field ends with a zero byte: for a.txt and
  // b.txt the file holds LKLAYOUT1, 2, a.txt and b.txt, each followed by a zero.
  layout << "LKLAYOUT1" << '\0' << files.size() << '\0';
  for (const auto& f : files) layout << f.installed << '\0';
  std::ofstream inx(output / "setup.inx", std::ios::binary);
  inx << "LKINX1" << '\0';
  return bool(layout) && bool(inx);
}

// The skin folder of package.ini, packed under the name setup.ini gives it.
bool add_skin(ini_model& ini, const fs::path& description, const fs::path& output) {
  ini_model setup;
  // The result needs no check here: a setup.ini that cannot be opened leaves the model empty, and
  // the missing name is reported below.
  read_ini(description / "setup.ini", &setup);
  const std::string name = value(setup, "Startup", "Skin");
  // The name is joined to the output folder, so a separator or a drive colon, as in
  // skins\blue.skn, would place the skin somewhere other than directly in the package.
  if (name.empty() || name.find_first_of("\\/:") != std::string::npos) {
    std::fprintf(stderr, "lkpack build-package: [Package] Skin needs a file name in setup.ini's [Startup] Skin\n");
    return false;
  }
  return build_skin_package(description / fs::u8path(value(ini, "Package", "Skin")), output / fs::u8path(name),
                            "lkpack build-package");
}

int run(const parsed_args& args) {
  const fs::path description = fs::u8path(args.positional[0]);
  const fs::path engine = fs::u8path(args.get("--engine")), launcher = fs::u8path(args.get("--launcher"));
  // Every assignment is tried on a throwaway model first, so a malformed one is a usage error
  // before package.ini is even opened. That is why the second pass below ignores the result.
  for (const std::string& assignment : args.all("--set")) {
    ini_model probe;
    if (!apply_assignment(probe, assignment))
      throw usage_error("bad --set '" + assignment + "': expected SECTION.KEY=VALUE on one line");
  }
  ini_model ini;
  if (!read_ini(description / "package.ini", &ini)) {
    std::fprintf(stderr, "lkpack build-package: cannot read %s\n", (description / "package.ini").u8string().c_str());
    return 1;
  }
  // Applied before the required values are tested, so --set Package.ProductCode=... can supply a
  // value that package.ini lacks.
  for (const std::string& assignment : args.all("--set")) apply_assignment(ini, assignment);
  if (value(ini, "Package", "ProductCode").empty() || value(ini, "Package", "InstallFolder").empty()) {
    std::fprintf(stderr, "lkpack build-package: [Package] needs ProductCode and InstallFolder\n");
    return 1;
  }

  std::vector<file_entry> files;
  // Sum of the source sizes in bytes; it becomes the default SupportSize (files of 1000 and 500
  // bytes give 1500) and is printed at the end.
  unsigned long long total = 0;
  for (const auto& kv : values_of(ini, "Files")) {
    file_entry f{kv.first, description / fs::u8path(kv.second)};
    std::error_code ec;
    auto size = fs::file_size(f.source, ec);
    if (ec) {
      std::fprintf(stderr, "lkpack build-package: cannot read %s\n", f.source.u8string().c_str());
      return 1;
    }
    total += size;
    files.push_back(f);
  }
  // The support folder holds what the engine unpacks; by default as much as the files.
  if (value(ini, "Package", "SupportSize").empty()) set_value(ini, "Package", "SupportSize", std::to_string(total));

  // Created only after the inputs above have passed, so a bad description returns before the
  // output folder is touched.
  output_folder staged(fs::u8path(args.positional[1]));
  std::string error;
  if (!staged.create(&error)) {
    std::fprintf(stderr, "lkpack build-package: %s\n", error.c_str());
    return 1;
  }
  // Every step from here on writes below this staging folder, never directly to the OUTPUT path.
  const fs::path& output = staged.staging();
  std::error_code ec;
  std::vector<std::string> installed;
  for (const auto& f : files) installed.push_back(f.installed);
  // The && chain stops at the first part that fails. Header, cabinet and layout all take the
  // installed paths in the order of files.
  bool ok = write_utf16(output / "data1.hdr", header_text(ini, installed)) && make_cabinet(files, output / "data1.cab") &&
            write_layout(output, files) && copy_into(description / "setup.ini", output);
  for (const auto& entry : fs::directory_iterator(description, ec)) {
    std::string name = entry.path().filename().u8string();
    // For 0x0409.ini the length is 10, the first two characters are 0x and the rest from index 6
    // is .ini; the four between are not checked. The length test must come first, since substr(6)
    // throws on a name shorter than six characters.
    bool string_file = name.size() == 10 && same_name(name.substr(0, 2), "0x") && same_name(name.substr(6), ".ini");
    bool picture = same_name(name, "setup.bmp") || same_name(name, "setup.gif");
    if (ok && (string_file || picture)) ok = copy_into(entry.path(), output);
  }
  if (ok && !value(ini, "Package", "Skin").empty()) ok = add_skin(ini, description, output);
  std::vector<fs::path> media;
  for (const std::string& folder : args.all("--media")) media.push_back(fs::u8path(folder));
  std::vector<std::string> prerequisites;
  // Fills prerequisites with the lines printed after the commit.
  if (ok) ok = package_prerequisites(description, output, media, &prerequisites);
  if (ok && !engine.empty()) ok = copy_into(engine, output);
  if (ok && !launcher.empty()) ok = copy_into(launcher, output);
  if (!ok) return 1;
  if (!staged.commit(&error)) {
    std::fprintf(stderr, "lkpack build-package: %s\n", error.c_str());
    return 1;
  }
  std::printf("%s: %zu files, %llu bytes\n", args.positional[1].c_str(), files.size(), total);
  for (const auto& line : prerequisites) std::printf("  prerequisite %s\n", line.c_str());
  return 0;
}

// Constructing this object hands the syntax and run to the command code; nothing in this file
// calls run directly.
const command_registration registered(make_spec(), run);

}  // namespace
}  // namespace lkpack

// lkpack build-package: a package folder from a description folder. The
// description's package.ini names the product, the install folder and the
// files to install; the tool writes data1.hdr, packs the files into data1.cab
// with gcab, and copies setup.ini, the string files, the engine and the launcher.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "tools/lkpack/command.h"
#include "tools/lkpack/package_description.h"
#include "tools/lkpack/payload_writer.h"

namespace lkpack {
namespace {

namespace fs = std::filesystem;

const char usage[] =
    "DESCRIPTION OUTPUT [--engine LKSetup.dll] [--launcher setup.exe] [--set SECTION.KEY=VALUE]...\n"
    "      Builds a package folder. DESCRIPTION holds package.ini ([Package] ProductName, ProductCode,\n"
    "      Version, InstallFolder, optional SupportSize; [Files] INSTALLED\\PATH=SOURCE relative to\n"
    "      DESCRIPTION; an optional [Test] section is copied into the header as it is), setup.ini and\n"
    "      the string files 0x????.ini. Writes data1.hdr, data1.cab (gcab must be on the PATH),\n"
    "      layout.bin and setup.inx. --set overrides or adds one value of package.ini.";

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
  std::u16string text = u"\xFEFF" + utf8_to_utf16(utf8);
  for (char16_t c : text) {
    f.put(char(c & 0xFF));
    f.put(char(c >> 8));
  }
  return bool(f);
}

// A path for the shell that runs gcab.
std::string quoted(const fs::path& p) {
  std::string s = p.u8string();
  std::string q = "\"";
  for (char c : s) {
#ifndef _WIN32
    if (c == '"' || c == '\\' || c == '$' || c == '`') q += '\\';
#endif
    q += c;
  }
  return q + "\"";
}

bool copy_into(const fs::path& from, const fs::path& folder) {
  std::error_code ec;
  fs::copy_file(from, folder / from.filename(), fs::copy_options::overwrite_existing, ec);
  if (ec) std::fprintf(stderr, "lkpack build-package: cannot copy %s: %s\n", from.u8string().c_str(), ec.message().c_str());
  return !ec;
}

struct file_entry {
  std::string installed;  // backslash-separated path below the install folder
  fs::path source;
};

// Packs the files under their installed paths: they are staged in a
// folder of their own and gcab runs there, so the cabinet keeps relative names.
bool make_cabinet(const std::vector<file_entry>& files, const fs::path& cabinet) {
  fs::path staging = cabinet.parent_path() / ".lkpack-staging";
  std::error_code ec;
  fs::remove_all(staging, ec);
  std::string names;
  for (const auto& f : files) {
    std::string relative = f.installed;
    for (auto& c : relative)
      if (c == '\\') c = '/';
    fs::path target = staging / fs::u8path(relative);
    fs::create_directories(target.parent_path(), ec);
    fs::copy_file(f.source, target, fs::copy_options::overwrite_existing, ec);
    if (ec) {
      std::fprintf(stderr, "lkpack build-package: cannot read %s\n", f.source.u8string().c_str());
      return false;
    }
    names += " " + quoted(fs::u8path(relative));
  }
  if (files.empty()) {
    std::ofstream(staging / "lkpack.empty").put('\n');
    names = " lkpack.empty";
  }
  std::string command = "cd " + quoted(staging) + " && gcab -c -z " + quoted(fs::absolute(cabinet)) + names;
  int rc = std::system(command.c_str());
  fs::remove_all(staging, ec);
  if (rc != 0) std::fprintf(stderr, "lkpack build-package: gcab failed (%d)\n", rc);
  return rc == 0;
}

// layout.bin and setup.inx are the engine's own files; the reference
// engine reads neither, so they carry only a signature and the file names.
bool write_layout(const fs::path& output, const std::vector<file_entry>& files) {
  std::ofstream layout(output / "layout.bin", std::ios::binary);
  layout << "LKLAYOUT1" << '\0' << files.size() << '\0';
  for (const auto& f : files) layout << f.installed << '\0';
  std::ofstream inx(output / "setup.inx", std::ios::binary);
  inx << "LKINX1" << '\0';
  return bool(layout) && bool(inx);
}

int run(const std::vector<std::string>& args) {
  if (args.size() < 2) {
    std::fprintf(stderr, "usage: lkpack build-package %s\n", usage);
    return 2;
  }
  const fs::path description = fs::u8path(args[0]);
  const fs::path output = fs::u8path(args[1]);
  fs::path engine, launcher;
  ini_model ini;
  if (!read_ini(description / "package.ini", &ini)) {
    std::fprintf(stderr, "lkpack build-package: cannot read %s\n", (description / "package.ini").u8string().c_str());
    return 1;
  }
  for (std::size_t i = 2; i < args.size(); ++i) {
    const std::string& a = args[i];
    bool has_value = i + 1 < args.size();
    if (a == "--engine" && has_value) engine = fs::u8path(args[++i]);
    else if (a == "--launcher" && has_value) launcher = fs::u8path(args[++i]);
    else if (a == "--set" && has_value) {
      const std::string& assignment = args[++i];
      if (!apply_assignment(ini, assignment)) {
        std::fprintf(stderr, "lkpack build-package: bad --set '%s'\n", assignment.c_str());
        return 2;
      }
    } else {
      std::fprintf(stderr, "lkpack build-package: unknown argument '%s'\n", a.c_str());
      return 2;
    }
  }
  if (value(ini, "Package", "ProductCode").empty() || value(ini, "Package", "InstallFolder").empty()) {
    std::fprintf(stderr, "lkpack build-package: [Package] needs ProductCode and InstallFolder\n");
    return 1;
  }

  std::vector<file_entry> files;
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

  std::error_code ec;
  fs::create_directories(output, ec);
  if (ec) {
    std::fprintf(stderr, "lkpack build-package: cannot create %s\n", output.u8string().c_str());
    return 1;
  }
  std::vector<std::string> installed;
  for (const auto& f : files) installed.push_back(f.installed);
  bool ok = write_utf16(output / "data1.hdr", header_text(ini, installed)) && make_cabinet(files, output / "data1.cab") &&
            write_layout(output, files) && copy_into(description / "setup.ini", output);
  for (const auto& entry : fs::directory_iterator(description, ec)) {
    std::string name = entry.path().filename().u8string();
    bool string_file = name.size() == 10 && same_name(name.substr(0, 2), "0x") && same_name(name.substr(6), ".ini");
    bool picture = same_name(name, "setup.bmp") || same_name(name, "setup.gif");
    if (ok && (string_file || picture)) ok = copy_into(entry.path(), output);
  }
  if (ok && !engine.empty()) ok = copy_into(engine, output);
  if (ok && !launcher.empty()) ok = copy_into(launcher, output);
  if (!ok) return 1;
  std::printf("%s: %zu files, %llu bytes\n", output.u8string().c_str(), files.size(), total);
  return 0;
}

command_registration registered("build-package", usage, run);

}  // namespace
}  // namespace lkpack

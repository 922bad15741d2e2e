// lkpack payload: appends the payload table (files with their stored names
// and paths) to a launcher, after its executable image. Portable C++.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/lkpack/command.h"
#include "tools/lkpack/payload_writer.h"
#include "transfer/pe_image_end.h"

namespace lkpack {
namespace {

namespace fs = std::filesystem;

const char usage[] =
    "LAUNCHER OUTPUT [--folder DIR] [--entry 'SOURCE|STORED PATH[|STORED NAME[|THIRD]]'] [--list FILE]\n"
    "          [--replace] [--no-pad]\n"
    "      Appends the files as a payload after the launcher's image. --folder takes every file\n"
    "      below DIR under its relative path; an SZDD file named *_ (mscompress) is stored under its\n"
    "      compressed name and expanded to its original name. --list reads one --entry per line.\n"
    "      --replace drops data that already follows the image (an old payload or a signature);\n"
    "      --no-pad does not pad a small payload to the size the launcher looks for.";

bool read_file(const fs::path& p, std::vector<std::uint8_t>* out) {
  std::ifstream f(p, std::ios::binary);
  if (!f) return false;
  out->assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  return !f.bad();
}

std::u16string backslashed(std::u16string s) {
  std::replace(s.begin(), s.end(), u'/', u'\\');
  return s;
}

std::u16string last_component(const std::u16string& s) {
  std::size_t cut = s.find_last_of(u"\\/");
  return cut == std::u16string::npos ? s : s.substr(cut + 1);
}

// One "SOURCE|STORED PATH[|STORED NAME[|THIRD]]" description.
bool add_entry_text(const std::string& entry_text, std::vector<payload_entry>* entries) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (std::size_t bar; (bar = entry_text.find('|', from)) != std::string::npos; from = bar + 1) parts.push_back(entry_text.substr(from, bar - from));
  parts.push_back(entry_text.substr(from));
  if (parts.size() < 2 || parts.size() > 4 || parts[0].empty()) {
    std::fprintf(stderr, "lkpack payload: bad entry '%s'\n", entry_text.c_str());
    return false;
  }
  payload_entry e;
  const fs::path source = fs::u8path(parts[0]);
  if (!read_file(source, &e.data)) {
    std::fprintf(stderr, "lkpack payload: cannot read %s\n", parts[0].c_str());
    return false;
  }
  e.stored_path = backslashed(utf8_to_utf16(parts[1]));
  if (parts.size() > 2 && !parts[2].empty()) e.stored_name = utf8_to_utf16(parts[2]);
  else if (is_szdd(e.data)) e.stored_name = utf8_to_utf16(source.filename().u8string());
  else e.stored_name = last_component(e.stored_path);
  if (parts.size() > 3) e.third = utf8_to_utf16(parts[3]);
  entries->push_back(e);
  return true;
}

bool add_list(const std::string& list, std::vector<payload_entry>* entries) {
  std::ifstream f(fs::u8path(list));
  if (!f) {
    std::fprintf(stderr, "lkpack payload: cannot read %s\n", list.c_str());
    return false;
  }
  for (std::string line; std::getline(f, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (!add_entry_text(line, entries)) return false;
  }
  return true;
}

bool add_folder(const std::string& folder, std::vector<payload_entry>* entries) {
  const fs::path root = fs::u8path(folder);
  std::error_code ec;
  if (!fs::is_directory(root, ec)) {
    std::fprintf(stderr, "lkpack payload: not a folder: %s\n", folder.c_str());
    return false;
  }
  std::vector<fs::path> files;
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file()) files.push_back(it->path());
  if (ec) {
    std::fprintf(stderr, "lkpack payload: cannot list %s\n", folder.c_str());
    return false;
  }
  std::sort(files.begin(), files.end());
  for (const fs::path& p : files) {
    payload_entry e;
    if (!read_file(p, &e.data)) {
      std::fprintf(stderr, "lkpack payload: cannot read %s\n", p.u8string().c_str());
      return false;
    }
    const std::u16string rel = backslashed(utf8_to_utf16(p.lexically_relative(root).generic_u8string()));
    e.stored_name = last_component(rel);
    e.stored_path = rel;
    const std::u16string expanded = szdd_expanded_name(e.stored_name, e.data);
    if (!expanded.empty()) e.stored_path = rel.substr(0, rel.size() - e.stored_name.size()) + expanded;
    entries->push_back(e);
  }
  return true;
}

int run(const std::vector<std::string>& args) {
  if (args.size() < 2) {
    std::fprintf(stderr, "usage: lkpack payload %s\n", usage);
    return 2;
  }
  std::vector<payload_entry> entries;
  bool replace = false, pad = true;
  for (std::size_t i = 2; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool has_value = i + 1 < args.size();
    bool good = true;
    if (a == "--replace") replace = true;
    else if (a == "--no-pad") pad = false;
    else if (a == "--folder" && has_value) good = add_folder(args[++i], &entries);
    else if (a == "--entry" && has_value) good = add_entry_text(args[++i], &entries);
    else if (a == "--list" && has_value) good = add_list(args[++i], &entries);
    else {
      std::fprintf(stderr, "lkpack payload: unknown argument '%s'\nusage: lkpack payload %s\n", a.c_str(), usage);
      return 2;
    }
    if (!good) return 1;
  }
  for (const payload_entry& e : entries) {
    std::string why = check_entry(e);
    if (!why.empty()) {
      std::fprintf(stderr, "lkpack payload: %s\n", why.c_str());
      return 1;
    }
  }

  std::vector<std::uint8_t> image;
  if (!read_file(fs::u8path(args[0]), &image)) {
    std::fprintf(stderr, "lkpack payload: cannot read %s\n", args[0].c_str());
    return 1;
  }
  const lk::pe_image_layout layout = lk::pe_image_end(image.data(), image.size());
  if (!layout.valid || layout.image_end > image.size()) {
    std::fprintf(stderr, "lkpack payload: %s is not a complete executable\n", args[0].c_str());
    return 1;
  }
  if (layout.raw_end > layout.image_end) {
    std::fprintf(stderr, "lkpack payload: %s has section data past its measured image end; refusing to append\n", args[0].c_str());
    return 1;
  }
  if (image.size() > layout.image_end) {
    if (!replace) {
      std::fprintf(stderr, "lkpack payload: %s already carries %llu bytes after its image (a payload or a signature); use --replace\n",
                   args[0].c_str(), static_cast<unsigned long long>(image.size() - layout.image_end));
      return 1;
    }
    image.resize(std::size_t(layout.image_end));
  }
  append_payload(entries, image, pad);
  if (image.size() > 0x7FFFFFFFu) {
    std::fprintf(stderr, "lkpack payload: the packaged launcher would exceed 2 GB\n");
    return 1;
  }

  const fs::path out = fs::u8path(args[1]);
  fs::path temp = out;
  temp += ".lkpack-tmp";
  {
    std::ofstream f(temp, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
    if (!f) {
      std::fprintf(stderr, "lkpack payload: cannot write %s\n", temp.u8string().c_str());
      return 1;
    }
  }
  std::error_code ec;
  fs::rename(temp, out, ec);
  if (ec) {
    fs::remove(temp, ec);
    std::fprintf(stderr, "lkpack payload: cannot replace %s\n", args[1].c_str());
    return 1;
  }
  std::printf("%zu entries, %llu bytes after the image\n", entries.size(),
              static_cast<unsigned long long>(image.size() - layout.image_end));
  return 0;
}

command_registration registered("payload", usage, run);

}  // namespace
}  // namespace lkpack

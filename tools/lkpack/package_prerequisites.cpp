// Reading setup.ini's prerequisite list and the .prq elements the package
// tool needs (properties/Id and the file entries), then copying.
#include "tools/lkpack/package_prerequisites.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <system_error>

namespace lkpack {
namespace {

namespace fs = std::filesystem;

// Finds the prerequisites that setup.ini lists, reads each description with regular expressions,
// and copies it and its files to the output folder. The list comes from listed_prerequisites();
// for each name the description is scanned for its Id and file entries, then each file is searched
// for and either copied or left to its URL. The first problem is printed and ends the run, with
// earlier copies left in place.
std::string read_text(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  // A file that cannot be opened gives an empty text. Callers rely on this: for setup.ini it means
  // nothing is listed, for a .prq that it is missing.
  return s.str();
}

// [LKSetupPrerequisites] PreReq0, PreReq1, ... up to the first missing one.
std::vector<std::string> listed_prerequisites(const std::string& ini) {
  std::map<std::string, std::string> values;
  bool in_section = false;
  std::istringstream lines(ini);
  std::string line;
  // A key may hold neither '=' nor ';', so a line commented out with ';' does not match as an
  // entry. Blanks around names and values fall outside the groups.
  std::regex header(R"(^\s*\[\s*([^\]]*?)\s*\]\s*$)"), entry(R"(^\s*([^=;]+?)\s*=\s*(.*?)\s*$)");
  std::smatch m;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (std::regex_match(line, m, header)) {
      std::string name = m[1];
      for (auto& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
      // Any other section header switches collecting off again.
      in_section = name == "lksetupprerequisites";
    } else if (in_section && std::regex_match(line, m, entry)) {
      std::string key = m[1];
      for (auto& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
      // A repeated key takes the last value.
      values[key] = m[2];
    }
  }
  std::vector<std::string> names;
  // Numbering must have no gaps: with PreReq0, PreReq1 and PreReq3 the list ends after two. An
  // empty value ends it as well.
  for (int n = 0;; ++n) {
    auto it = values.find("prereq" + std::to_string(n));
    if (it == values.end() || it->second.empty()) break;
    names.push_back(it->second);
  }
  return names;
}

std::string unescape(std::string v) {
  // "&amp;" comes last so that "&amp;lt;" ends as the text "&lt;" and is not turned into "<".
  static const std::pair<const char*, const char*> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& e : entities)
    for (std::size_t at; (at = v.find(e.first)) != std::string::npos;) v.replace(at, std::strlen(e.first), e.second);
  return v;
}

std::string attribute(const std::string& tag, const char* name) {
  std::smatch m;
  // The word boundary keeps "Id" from matching inside "ProductId". Only values in double quotes
  // are seen; a missing attribute gives an empty string, the same as an empty one.
  std::regex pattern(std::string("\\b") + name + "\\s*=\\s*\"([^\"]*)\"");
  return std::regex_search(tag, m, pattern) ? unescape(m[1]) : std::string();
}

// One file element of a description; url is empty when the element names none.
struct described_file {
  std::string local_file;
  std::string url;
};

// Only the last component names the file, as the launcher takes it.
std::string last_component(const std::string& path) {
  std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool package_prerequisites(const fs::path& description, const fs::path& output,
                           const std::vector<fs::path>& media_folders, std::vector<std::string>* summary) {
  std::vector<std::string> names = listed_prerequisites(read_text(description / "setup.ini"));
  // Nothing listed is a success: no folder is created and the summary stays as it was.
  if (names.empty()) return true;
  const fs::path source = description / "LKSetupPrerequisites", target = output / "LKSetupPrerequisites";
  std::error_code ec;
  fs::create_directories(target, ec);
  for (const std::string& name : names) {
    fs::path prq = source / fs::u8path(name);
    std::string text = read_text(prq);
    if (text.empty()) {
      std::fprintf(stderr, "lkpack build-package: setup.ini names %s, which is not in %s\n", name.c_str(),
                   source.u8string().c_str());
      return false;
    }
    fs::copy_file(prq, target / fs::u8path(name), fs::copy_options::overwrite_existing, ec);
    std::string id;
    std::vector<described_file> files;
    std::regex element(R"(<\s*(properties|file)\b[^>]*>)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), element); it != std::sregex_iterator(); ++it) {
      std::string tag = it->str();
      if ((*it)[1] == "properties") id = attribute(tag, "Id");
      else files.push_back({attribute(tag, "LocalFile"), attribute(tag, "URL")});
    }
    // Counts the files found so far and so also decides whether a missing one is acceptable. If
    // the first file is found and the second has only a URL, the package is refused; the other way
    // round it passes, with "1 of 2" in the summary.
    int on_media = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
      std::string file = last_component(files[i].local_file);
      // The prerequisite's own folder is tried first, then the media folders in the order given;
      // the first regular file wins.
      std::vector<fs::path> candidates{source / fs::u8path(id) / fs::u8path(file)};
      for (const auto& m : media_folders) candidates.push_back(m / fs::u8path(file));
      // Points into candidates, which must not change while this is in use.
      const fs::path* found = nullptr;
      for (const auto& c : candidates)
        if (!file.empty() && fs::is_regular_file(c, ec)) {
          found = &c;
          break;
        }
      if (found) {
        fs::create_directories(target / fs::u8path(id), ec);
        fs::copy_file(*found, target / fs::u8path(id) / fs::u8path(file), fs::copy_options::overwrite_existing, ec);
        if (ec) {
          std::fprintf(stderr, "lkpack build-package: cannot copy %s\n", found->u8string().c_str());
          return false;
        }
        ++on_media;
      } else if (files[i].url.empty()) {
        // Without a copy or a URL the file could not be obtained at all, so this is tested before
        // the rule about mixed sources.
        std::fprintf(stderr, "lkpack build-package: %s: file %s is neither on the media nor has a URL\n", name.c_str(),
                     file.c_str());
        return false;
      } else if (on_media > 0) {
        std::fprintf(stderr,
                     "lkpack build-package: %s: the first file is on the media, so %s would never be downloaded\n",
                     name.c_str(), file.c_str());
        return false;
      }
    }
    summary->push_back(name + ": " + std::to_string(on_media) + " of " + std::to_string(files.size()) +
                       " files on the media");
  }
  return true;
}

}  // namespace lkpack

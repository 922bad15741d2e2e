// skin.ini read from memory, for the package tool, the tests and the fuzzer,
// and the narrow picture names those hand out.
#include "ui/skin_profile.h"

#include "ui/skin_description.h"

namespace ui {

namespace {

std::string trimmed(const std::string& s) {
  const char* blanks = " \t\r\n";
  const std::size_t b = s.find_first_not_of(blanks);
  // A text of blanks alone stops here, as substr throws when its start is npos.
  if (b == std::string::npos) return std::string();
  return s.substr(b, s.find_last_not_of(blanks) - b + 1);
}

// A name of the text against a name asked for, without regard to the case
// of A-Z.
bool same_name(const std::string& have, const wchar_t* asked) {
  std::size_t i = 0;
  for (; i < have.size() && asked[i]; ++i) {
    // Going through unsigned char keeps a byte such as 0xE9 at 0x00E9; a signed char would widen
    // to 0xFFE9 and never match.
    wchar_t x = wchar_t(static_cast<unsigned char>(have[i])), y = asked[i];
    if (x >= L'A' && x <= L'Z') x = wchar_t(x - L'A' + L'a');
    if (y >= L'A' && y <= L'Z') y = wchar_t(y - L'A' + L'a');
    if (x != y) return false;
  }
  // Both must end together, or "skin" would match "skins".
  return i == have.size() && !asked[i];
}

stringx wide_text(const std::string& s) {
  stringx out;
  for (char c : s) out.push_back(wchar_t(static_cast<unsigned char>(c)));
  return out;
}

// What a narrow source decoded, kept by the description.
struct held_image : skin_image {
  // The loader must return a unique_ptr while the source gives a shared_ptr, so this wrapper holds
  // one share for as long as it lives.
  std::shared_ptr<skin_image> image;
};

// Hands a narrow source the bytes of the names.
class narrow_names : public skin_picture_loader {
 public:
  explicit narrow_names(skin_picture_source& source) : source_(source) {}
  std::unique_ptr<skin_image> load(const stringx& name, std::uint32_t flags, colour_ref transparent) override {
    std::shared_ptr<skin_image> image = source_.load(narrow_text(name), flags, transparent);
    // No picture is passed on as null, not as a wrapper around nothing.
    if (!image) return nullptr;
    auto held = std::make_unique<held_image>();
    held->image = std::move(image);
    return held;
  }

 private:
  skin_picture_source& source_;
};

}  // namespace

std::string narrow_text(const stringx& text) {
  std::string out;
  for (wchar_t c : text) out += char(c);
  return out;
}

skin_profile_text::skin_profile_text(const std::string& text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    const std::string line = trimmed(text.substr(pos, end - pos));
    // After a last line without a newline this is size + 1, which ends the loop.
    pos = end + 1;
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      const std::size_t close = line.find(']');
      // A header without its ']' takes the rest of the line as its name.
      sections_.push_back({trimmed(line.substr(1, close == std::string::npos ? std::string::npos : close - 1)), {}});
      continue;
    }
    const std::size_t eq = line.find('=');
    // Lines without '=' and values before the first section are dropped.
    if (eq == std::string::npos || sections_.empty()) continue;
    std::string v = trimmed(line.substr(eq + 1));
    // Blanks inside the quotes survive because trimming came first; a lone quote fails the size
    // test and stays.
    if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) v = v.substr(1, v.size() - 2);
    sections_.back().values.push_back({trimmed(line.substr(0, eq)), v});
  }
}

stringx skin_profile_text::value(const wchar_t* section, const wchar_t* key, std::size_t capacity) const {
  // Without this, capacity - 1 would wrap and cut nothing.
  if (capacity == 0) return stringx();
  for (const auto& s : sections_) {
    if (!same_name(s.name, section)) continue;
    for (const auto& kv : s.values)
      if (same_name(kv.first, key)) return wide_text(kv.second.substr(0, capacity - 1));
    // The first section of that name decides: a key it lacks is not looked for in a later
    // duplicate.
    return stringx();
  }
  return stringx();
}

std::vector<stringx> skin_profile_text::section_names(std::size_t capacity) const {
  std::vector<stringx> names;
  std::size_t used = 1;  // the list's final NUL
  for (const auto& s : sections_) {
    // With capacity 10, "ab" brings used to 4 and "cdef" to 9; the next name ends the list, even
    // if a shorter one follows.
    if (used + s.name.size() + 1 > capacity) break;
    used += s.name.size() + 1;
    names.push_back(wide_text(s.name));
  }
  return names;
}

void skin_description::read(const skin_profile& profile, skin_picture_source& source,
                            const skin_system_colours& colours) {
  // The adapter lives only for this call, so nothing may keep a reference to it afterwards.
  narrow_names names(source);
  read(profile, names, colours);
}

}  // namespace ui

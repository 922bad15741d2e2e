// Fuzz target of the skin package reader: arbitrary bytes are taken as the
// unscrambled content, split into entries, and the description (when there
// is one) read with every picture decoded as the launcher decodes it; then
// the page sections are looked up with their inherited lists.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "ui/gif_bitmap.h"
#include "ui/packed_dib.h"
#include "ui/skin_description.h"
#include "ui/skin_package.h"

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "skin reader broken: %s\n", what);
    std::abort();
  }
}

struct entry_source : ui::skin_picture_source {
  std::vector<ui::skin_entry>* entries;
  std::shared_ptr<ui::skin_image> load(const std::string& name, std::uint32_t, ui::colour_ref) override {
    for (const ui::skin_entry& e : *entries) {
      // An entry name holds no NUL, so a name that does matches none.
      if (name.find('\0') != std::string::npos || !ui::same_entry_name(e.name.c_str(), name.c_str())) continue;
      ui::gif_picture gif;
      ui::dib_layout layout;
      if (ui::gif_to_dib(e.data, e.size, gif) == 0) check(gif.dib.size() > 40, "empty bitmap");
      if (ui::check_bmp_file(e.data, e.size, layout))
        check(layout.bits_offset <= e.size && layout.bits_offset >= 14, "bitmap bits outside the entry");
      return std::make_shared<ui::skin_image>();
    }
    return nullptr;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<ui::skin_entry> entries;
  std::size_t at = 0;
  ui::read_skin_entries(data, size, entries, &at);
  check(at <= size, "failure offset past the content");
  const ui::skin_entry* description = nullptr;
  for (const ui::skin_entry& e : entries) {
    check(e.data >= data && e.data + e.size <= data + size, "entry outside the content");
    check(e.name.c_str() + e.name.size < reinterpret_cast<const char*>(data + size) &&
              e.name.c_str()[e.name.size] == '\0', "entry name not ended inside the content");
    if (ui::same_entry_name(e.name.c_str(), "skin.ini")) description = &e;
  }
  if (!description) return 0;
  const std::string text(reinterpret_cast<const char*>(description->data), description->size);
  ui::skin_profile_text profile(text);
  entry_source source;
  source.entries = &entries;
  ui::skin_description skin;
  skin.read(profile, source, ui::skin_system_colours());
  // Besides the launcher's own names, one whose suffix comes from the input
  // (the skin.ini text up to its first line break), for the language reading.
  const std::string asked = "progress-" + text.substr(0, std::min<std::size_t>(text.find('\n'), 64));
  for (const std::string& page : {std::string("language"), std::string("sbs"), std::string("progress-0407"),
                                  std::string("PrereqDialog-040c"), std::string("ALL-0407"), asked}) {
    ui::skin_section_name name;
    for (char c : page) name.push_back(wchar_t(static_cast<unsigned char>(c)));
    const ui::skin_section* s = skin.find_section(name);
    check(s != nullptr, "ALL is always there");
    (void)skin.rectangles_of(*s).size();
    (void)skin.pictures_of(*s).size();
    (void)skin.text_colour_of(*s);
    check(skin.button_for(*s, 1) != nullptr, "every section has a default button entry");
  }
  return 0;
}

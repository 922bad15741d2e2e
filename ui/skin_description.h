// The sections of a skin description: rectangles, pictures, button entries
// and text colours read from skin.ini, the section a dialog uses with its
// language and default fallbacks, and the lists a section inherits. Pictures
// are decoded through an interface, once per name and flags. Pure code.
#pragma once
#include <cstdint>
#include <forward_list>
#include <map>
#include <memory>
#include <string>

#include "foundation/stringx.h"
#include "ui/skin_profile.h"
#include "ui/skin_values.h"

namespace ui {

constexpr colour_ref kInheritColour = 0xFFFFFFFF;  // a page section without TEXTCOLOR

// A decoded picture; the Windows build's display image derives from it.
class skin_image {
 public:
  virtual ~skin_image() = default;
};

// Decodes the picture entry `name`; null when there is none or it cannot be
// decoded (it then draws nothing).
class skin_picture_loader {
 public:
  virtual ~skin_picture_loader() = default;
  virtual std::unique_ptr<skin_image> load(const stringx& name, std::uint32_t flags, colour_ref transparent) = 0;
};

// The same with narrow names, for the package tool and the fuzzer: the
// bytes of the names of a skin_profile_text. The description keeps what it
// returns alive, but draws nothing with it.
class skin_picture_source {
 public:
  virtual ~skin_picture_source() = default;
  virtual std::shared_ptr<skin_image> load(const std::string& name, std::uint32_t flags, colour_ref transparent) = 0;
};

struct skin_system_colours {
  colour_ref window_text = 0;
  colour_ref button_face = make_colour(240, 240, 240);
  colour_ref gray_text = make_colour(109, 109, 109);
};

struct skin_rectangle {
  colour_ref colour = 0;
  int left = 0, top = 0, right = 0, bottom = 0;  // dialog units
};

// The pictures are the description's cache's; they live as long as it.
struct skin_picture {
  stringx name;
  int x = 0, y = 0;  // dialog units
  colour_ref transparent = make_colour(128, 128, 128);
  std::uint32_t flags = 0;
  skin_image* image = nullptr;
};

struct skin_button {
  int id = 0;
  stringx up_name, down_name;
  int x = -1, y = -1;  // dialog units; -1, -1: the button keeps its place
  colour_ref transparent = make_colour(128, 128, 128);
  colour_ref text = 0, disabled_text = 0;
  std::uint32_t flags = image_flag::upper_left;
  skin_image* up = nullptr;
  skin_image* down = nullptr;
};

// Section names compare with regard to case.
typedef lk::stringx_exact skin_section_name;

struct skin_section {
  skin_section_name name;
  colour_ref text_colour = kInheritColour;
  std::map<int, skin_rectangle> rectangles;
  std::map<int, skin_picture> pictures;
  // Id 0 is the section's default entry (shared with "ALL" or "ALL-xxxx"
  // in a page section). The entries are the description's.
  std::map<int, const skin_button*> buttons;
};

class skin_description {
 public:
  skin_description() = default;
  skin_description(const skin_description&) = delete;
  skin_description& operator=(const skin_description&) = delete;

  // Reads every section of `profile`: "ALL", the "ALL-" sections, then the
  // page sections, decoding pictures through `source` and the cache.
  void read(const skin_profile& profile, skin_picture_loader& source, const skin_system_colours& colours);
  // The same with a narrow source (the package tool's and the fuzzer's).
  void read(const skin_profile& profile, skin_picture_source& source, const skin_system_colours& colours);

  // The section a dialog named `name` uses: the name itself, its
  // primary-language form, then the fallbacks; null when none is registered.
  const skin_section* find_section(const skin_section_name& name) const;
  // The section `name` inherits from ("ALL" + suffix, the base, "ALL"), or null.
  const skin_section* fallback_section(const skin_section_name& name) const;

  // A section's lists and colour, taken from its fallbacks while empty.
  const std::map<int, skin_rectangle>& rectangles_of(const skin_section& s) const;
  const std::map<int, skin_picture>& pictures_of(const skin_section& s) const;
  colour_ref text_colour_of(const skin_section& s) const;
  // The entry of a push button: its id's, else the section's default; null
  // only when the section has neither.
  const skin_button* button_for(const skin_section& s, int control_id) const;

  const skin_section* section(const skin_section_name& name) const;
  int version() const { return version_; }
  std::size_t section_count() const { return sections_.size(); }
  std::size_t decoded_pictures() const { return cache_.size(); }

  // No count of skin.ini is taken beyond this many items.
  static constexpr int kMaxItems = 1000;

 private:
  void read_section(const skin_section_name& name, bool defaults_section);
  void read_rectangles(skin_section& s);
  void read_pictures(skin_section& s);
  void read_buttons(skin_section& s, const skin_button& fallback);
  const skin_button& read_button_defaults(const skin_section_name& section);
  skin_image* picture(const stringx& name, std::uint32_t flags, colour_ref transparent);
  stringx get(const skin_section_name& section, const wchar_t* key, std::size_t capacity = 260) const;
  stringx get(const skin_section_name& section, const wchar_t* prefix, int n, const wchar_t* suffix,
              std::size_t capacity = 260) const;
  int count(const skin_section_name& section, const wchar_t* key) const;
  // The section whose own value `has_own` finds: `s`, else its fallbacks
  // in turn up to "ALL".
  const skin_section& inherited(const skin_section& s, bool (*has_own)(const skin_section&)) const;

  const skin_profile* profile_ = nullptr;
  skin_picture_loader* source_ = nullptr;
  skin_system_colours colours_;
  int version_ = 1;
  std::map<lk::stringx_exact, std::unique_ptr<skin_image>> cache_;
  std::forward_list<skin_button> buttons_;  // every section's entries, at fixed places
  std::map<skin_section_name, skin_section> sections_;
};

}  // namespace ui

// Reading skin.ini into sections, and the lookup rules of sections: language
// forms first, then "ALL" with the language's suffix, the base name and
// "ALL". Page sections without their own lists inherit them the same way.
#include "ui/skin_description.h"

namespace ui {

namespace {

// Parses a skin profile once into sections of rectangles, pictures, buttons and a text colour,
// then answers lookups from that store alone. Reading runs in two passes, because a page section
// takes its button defaults from a defaults section that must already be stored. Button values are
// resolved during reading, while missing rectangles, pictures and text colours are resolved at
// lookup by walking the fallback sections. Pictures come from a shared cache, and sections hold
// plain pointers to buttons owned by one common container.
const wchar_t kAll[] = L"ALL";
constexpr std::size_t kSectionNamesBuffer = 3072;
// Serves the short values in general: counts, positions and button ids as well as colours.
constexpr std::size_t kColourBuffer = 100;

// The language id a section suffix names ("0407"), read without exceptions:
// hexadecimal digits only, the value a LANGID can hold; false otherwise.
bool read_language_id(const skin_section_name& s, std::uint32_t& id) {
  // An empty suffix, as in a name ending with its dash, is no language.
  if (s.empty()) return false;
  std::uint32_t v = 0;
  for (wchar_t c : s) {
    std::uint32_t digit;
    if (c >= L'0' && c <= L'9') digit = std::uint32_t(c - L'0');
    else if (c >= L'a' && c <= L'f') digit = std::uint32_t(c - L'a' + 10);
    else if (c >= L'A' && c <= L'F') digit = std::uint32_t(c - L'A' + 10);
    else return false;
    v = v * 16 + digit;
    // Checked after each digit, so v is at most 0xFFFF before the next multiplication and cannot
    // overflow however long the text is. "0407" gives 0x407, while "10000" fails at its fifth
    // digit.
    if (v > 0xFFFF) return false;
  }
  id = v;
  return true;
}

skin_section_name exact(const stringx& text) { return skin_section_name(text.c_str(), text.size()); }

// `name` with the part before its '-' at `dash` replaced by `base`.
skin_section_name with_base(const skin_section_name& name, int dash, const wchar_t* base) {
  // Works on a copy and keeps the dash and suffix: "PAGE-0407" with dash 4 and base "ALL" becomes
  // "ALL-0407".
  return skin_section_name(name).replace(0, dash, base);
}

}  // namespace

// Needs profile_, which is set only while read() runs; lookups after that must use the stored
// sections.
stringx skin_description::get(const skin_section_name& section, const wchar_t* key, std::size_t capacity) const {
  return profile_->value(section.c_str(), key, capacity);
}

// Builds numbered keys: prefix "RECT", n 2 and suffix "POS" ask for "RECT2POS".
stringx skin_description::get(const skin_section_name& section, const wchar_t* prefix, int n, const wchar_t* suffix,
                              std::size_t capacity) const {
  return get(section, stringx::formatted(L"%s%d%s", prefix, n, suffix).c_str(), capacity);
}

int skin_description::count(const skin_section_name& section, const wchar_t* key) const {
  // Clamped to 0..kMaxItems, so a negative count reads nothing and a huge one cannot keep the
  // numbered loops running.
  const int n = read_int(get(section, key, kColourBuffer).c_str());
  return n < 0 ? 0 : (n > kMaxItems ? kMaxItems : n);
}

skin_image* skin_description::picture(const stringx& name, std::uint32_t flags, colour_ref transparent) {
  if (name.empty()) return nullptr;
  // Name and flags form the key, so the same file with other options is loaded separately. The
  // cache owns the image, and sections and buttons only point to it.
  auto cached = cache_.try_emplace(exact(stringx::formatted(L"%s%x", name.c_str(), flags)));
  // A picture that fails is not tried again either: its empty place stays.
  if (cached.second) cached.first->second = source_->load(name, flags, transparent);
  return cached.first->second.get();
}
void skin_description::read_rectangles(skin_section& s) {
  const int n_max = count(s.name, L"RECTS");
  for (int n = 1; n <= n_max; ++n) {
    skin_rectangle r;
    r.colour = colours_.button_face;
    parse_colour(get(s.name, L"RECT", n, L"", kColourBuffer), r.colour);
    parse_position(get(s.name, L"RECT", n, L"POS", kColourBuffer), r.left, r.top);
    parse_position(get(s.name, L"RECT", n, L"AREA", kColourBuffer), r.right, r.bottom);
    s.rectangles[n] = r;
  }
}

void skin_description::read_pictures(skin_section& s) {
  const int n_max = count(s.name, L"IMAGES");
  for (int n = 1; n <= n_max; ++n) {
    skin_picture p;
    p.name = get(s.name, L"IMAGE", n, L"");
    parse_position(get(s.name, L"IMAGE", n, L"POS", kColourBuffer), p.x, p.y);
    parse_options(get(s.name, L"IMAGE", n, L"OPT"), p.flags);
    parse_colour(get(s.name, L"IMAGE", n, L"TRNSPRNTCLR", kColourBuffer), p.transparent);
    // Must follow the parsing of flags and transparent colour, since both go into the load.
    p.image = picture(p.name, p.flags, p.transparent);
    s.pictures[n] = p;
  }
}

const skin_button& skin_description::read_button_defaults(const skin_section_name& section) {
  // Sections keep the address of this entry, and adding further entries at the front does not move
  // it.
  skin_button& b = buttons_.emplace_front();
  b.up_name = get(section, L"BUTTONSUP");
  b.down_name = get(section, L"BUTTONSDOWN");
  b.flags = image_flag::upper_left;
  parse_options(get(section, L"BUTTONSOPT"), b.flags);
  parse_colour(get(section, L"BUTTONSTRNSPRNTCLR", kColourBuffer), b.transparent);
  b.text = colours_.window_text;
  parse_colour(get(section, L"BUTTONSTXTCLR", kColourBuffer), b.text);
  b.disabled_text = colours_.gray_text;
  parse_colour(get(section, L"BUTTONSDISTXTCLR", kColourBuffer), b.disabled_text);
  b.up = picture(b.up_name, b.flags, b.transparent);
  b.down = picture(b.down_name, b.flags, b.transparent);
  return b;
}

void skin_description::read_buttons(skin_section& s, const skin_button& d) {
  // Entry 0 is the defaults button, which button_for returns for controls without an entry of
  // their own. In a page section it points to the button of the defaults section, not to a copy.
  s.buttons[0] = &d;
  const int n_max = count(s.name, L"BUTTONS");
  for (int n = 1; n <= n_max; ++n) {
    skin_button& b = buttons_.emplace_front();
    b.id = read_int(get(s.name, L"BUTTON", n, L"", kColourBuffer).c_str());
    b.up_name = get(s.name, L"BUTTON", n, L"UP");
    if (b.up_name.empty()) b.up_name = d.up_name;
    b.down_name = get(s.name, L"BUTTON", n, L"DOWN");
    if (b.down_name.empty()) b.down_name = d.down_name;
    parse_position(get(s.name, L"BUTTON", n, L"POS", kColourBuffer), b.x, b.y);
    const stringx options = get(s.name, L"BUTTON", n, L"OPT");
    b.flags = d.flags;
    // Options that are present replace the default flags as a whole instead of adding to them, so
    // parsing starts again from upper_left.
    if (!options.empty()) {
      b.flags = image_flag::upper_left;
      parse_options(options, b.flags);
    }
    // A colour key that is present replaces the default entry's colour; its
    // parse starts from the built-in default.
    struct colour_key {
      const wchar_t* suffix;
      colour_ref skin_button::*field;
      colour_ref start;
    } keys[] = {{L"TRNSPRNTCLR", &skin_button::transparent, make_colour(128, 128, 128)},
                {L"TXTCLR", &skin_button::text, colours_.window_text},
                {L"DISTXTCLR", &skin_button::disabled_text, colours_.gray_text}};
    for (const colour_key& k : keys) {
      const stringx text = get(s.name, L"BUTTON", n, k.suffix, kColourBuffer);
      b.*k.field = d.*k.field;
      if (!text.empty()) {
        b.*k.field = k.start;
        parse_colour(text, b.*k.field);
      }
    }
    b.up = picture(b.up_name, b.flags, b.transparent);
    b.down = picture(b.down_name, b.flags, b.transparent);
    s.buttons[b.id] = &b;
  }
}

void skin_description::read_section(const skin_section_name& name, bool defaults_section) {
  // Read where it is registered; a name listed twice reads the same values again.
  skin_section& s = sections_[name];
  s.name = name;
  // A page section starts with the inherit marker, which tells text_colour_of to go on to the
  // fallbacks; a defaults section starts with a real colour.
  s.text_colour = defaults_section ? colours_.window_text : kInheritColour;
  parse_colour(get(s.name, L"TEXTCOLOR", kColourBuffer), s.text_colour);
  read_rectangles(s);
  read_pictures(s);
  if (defaults_section) {
    read_buttons(s, read_button_defaults(s.name));
  } else {
    // For "PAGE-0407" the button defaults come from "ALL-0407" when it exists, else from "ALL".
    // The dereference relies on "ALL" having been read first, and at(0) on read_buttons having
    // filled entry 0 of each defaults section.
    const int dash = s.name.find(L'-');
    const skin_section* language_defaults = dash < 0 ? nullptr : section(with_base(s.name, dash, kAll));
    const skin_section* defaults = language_defaults ? language_defaults : section(kAll);
    read_buttons(s, *defaults->buttons.at(0));
  }
}

void skin_description::read(const skin_profile& profile, skin_picture_loader& source,
                            const skin_system_colours& colours) {
  profile_ = &profile;
  source_ = &source;
  colours_ = colours;
  const stringx version = get(L"SKINS", L"VERSION", kColourBuffer);
  // A skin without a version counts as version 1.
  version_ = version.empty() ? 1 : read_int(version.c_str());
  // Read before and apart from the listed names, so "ALL" exists even when the profile has no such
  // section.
  read_section(kAll, true);
  const std::vector<stringx> names = profile.section_names(kSectionNamesBuffer);
  for (const stringx& text : names) {
    const skin_section_name name = exact(text);
    if (name.starts_with(L"ALL-")) read_section(name, true);
  }
  // The second pass comes after all "ALL-" sections are stored, so the order of sections in the
  // profile does not matter. Other names beginning with "ALL" are read in neither pass.
  for (const stringx& text : names) {
    const skin_section_name name = exact(text);
    if (!name.starts_with(kAll) && name != L"SKINS") read_section(name, false);
  }
  // Both objects are borrowed from the caller for the length of this call, so no pointer to them
  // is kept.
  profile_ = nullptr;
  source_ = nullptr;
}

const skin_section* skin_description::section(const skin_section_name& name) const {
  auto found = sections_.find(name);
  return found == sections_.end() ? nullptr : &found->second;
}

// Tries "ALL-0407", then "PAGE", then "ALL" for the name "PAGE-0407". A name without a dash, or
// one whose base is "ALL", goes straight to "ALL". Null is possible only when "ALL" has not been
// read.
const skin_section* skin_description::fallback_section(const skin_section_name& name) const {
  const int dash = name.find(L'-');
  if (dash >= 0 && name.substr(0, dash) != kAll) {
    if (const skin_section* s = section(with_base(name, dash, kAll))) return s;
    if (const skin_section* s = section(name.substr(0, dash))) return s;
  }
  return section(kAll);
}

const skin_section* skin_description::find_section(const skin_section_name& name) const {
  if (const skin_section* s = section(name)) return s;
  const int dash = name.find(L'-');
  std::uint32_t language = 0;
  if (dash >= 0 && name.substr(0, dash) != kAll && read_language_id(name.substr(dash + 1), language)) {
    // The low ten bits of a language id are its primary language: 0x0807 & 0x3FF is 7, so
    // "PAGE-0807" next tries "PAGE-0007". The fallbacks afterwards start again from the full name,
    // so "ALL-0807" is tried but "ALL-0007" is not.
    const stringx primary = stringx::formatted(L"-%04x", language & 0x3FF);
    if (const skin_section* s = section(skin_section_name(name).replace(dash, -1, primary.c_str()))) return s;
  }
  return fallback_section(name);
}

// Returns the first section on the fallback path that has_own accepts, or the last one reached
// when none does, so callers must cope with an empty list. Each step starts from the name of the
// section found: from "PAGE-0407" an existing "ALL-0407" leads on to "ALL", and "PAGE" is not
// visited.
const skin_section& skin_description::inherited(const skin_section& s, bool (*has_own)(const skin_section&)) const {
  const skin_section* current = &s;
  // The fallbacks of a name have fewer parts, so the walk ends; the bound
  // only guards against a rule change that breaks this.
  for (int step = 0; step < 8 && !has_own(*current) && current->name != kAll; ++step) {
    const skin_section* next = fallback_section(current->name);
    if (!next) break;
    current = next;
  }
  return *current;
}

const std::map<int, skin_rectangle>& skin_description::rectangles_of(const skin_section& s) const {
  return inherited(s, [](const skin_section& x) { return !x.rectangles.empty(); }).rectangles;
}

const std::map<int, skin_picture>& skin_description::pictures_of(const skin_section& s) const {
  return inherited(s, [](const skin_section& x) { return !x.pictures.empty(); }).pictures;
}

colour_ref skin_description::text_colour_of(const skin_section& s) const {
  const colour_ref c = inherited(s, [](const skin_section& x) { return x.text_colour != kInheritColour; }).text_colour;
  // The walk may end on a section that still holds the marker, which must not reach a caller as a
  // colour.
  return c == kInheritColour ? colours_.window_text : c;
}

const skin_button* skin_description::button_for(const skin_section& s, int control_id) const {
  auto found = s.buttons.find(control_id);
  // A control without its own entry gets the defaults in entry 0.
  if (found == s.buttons.end()) found = s.buttons.find(0);
  return found == s.buttons.end() ? nullptr : found->second;
}

}  // namespace ui

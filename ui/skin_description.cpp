// Reading skin.ini into sections, and the lookup rules of sections: language
// forms first, then "ALL" with the language's suffix, the base name and
// "ALL". Page sections without their own lists inherit them the same way.
#include "ui/skin_description.h"

namespace ui {

namespace {

// Turns a skin profile into a map of named sections and answers lookups on that map. read() has to
// run first: it stores "ALL", then the "ALL-" sections, then the page sections, because a page
// section takes its default button from a defaults section stored earlier. Each section's
// rectangles, pictures and buttons are parsed by number, with decoded pictures shared through one
// cache. The const queries then follow section names from a page to its fallbacks, without the
// profile or picture source.
const char kAll[] = "ALL";
constexpr std::size_t kSectionNamesBuffer = 3072;
constexpr std::size_t kColourBuffer = 100;

bool begins_with(const std::string& s, const char* prefix) { return s.compare(0, std::char_traits<char>::length(prefix), prefix) == 0; }

// The language id a section suffix names ("0407"), read without exceptions:
// hexadecimal digits only, the value a LANGID can hold; false otherwise.
bool read_language_id(const std::string& s, std::uint32_t& id) {
  if (s.empty()) return false;
  std::uint32_t v = 0;
  for (char c : s) {
    std::uint32_t digit;
    if (c >= '0' && c <= '9') digit = std::uint32_t(c - '0');
    else if (c >= 'a' && c <= 'f') digit = std::uint32_t(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') digit = std::uint32_t(c - 'A' + 10);
    else return false;
    v = v * 16 + digit;
    // Checking after every digit keeps v from overflowing: it is at most 0xFFFFF here. "10000"
    // fails at its fifth digit, while "00000407" passes because leading zeros add nothing.
    if (v > 0xFFFF) return false;
  }
  id = v;
  return true;
}

// Lower-case hex digits of v, at least min_digits of them (printf's "%0*x",
// without a C library formatter in the program).
std::string hex(std::uint32_t v, std::size_t min_digits) {
  std::string s;
  // The digits are inserted from the lowest up. hex(0x7, 4) gives "0007", and the empty test makes
  // zero come out as "0" even when no minimum is asked.
  for (; v || s.size() < min_digits || s.empty(); v >>= 4) s.insert(s.begin(), "0123456789abcdef"[v & 0xF]);
  return s;
}

// The part of a name from its first '-' on ("-0407"), or empty.
std::string suffix_of(const std::string& name) {
  const std::size_t dash = name.find('-');
  return dash == std::string::npos ? std::string() : name.substr(dash);
}

// key("BUTTON", 3, "UP") gives "BUTTON3UP"; an empty suffix names the item itself, "BUTTON3".
std::string key(const char* prefix, int n, const char* suffix) { return prefix + std::to_string(n) + suffix; }

}  // namespace

std::string skin_description::get(const std::string& section, const std::string& key, std::size_t capacity) const {
  // profile_ is set only while read() runs, so this and the methods that call it must not be used
  // afterwards.
  return profile_->value(section.c_str(), key.c_str(), capacity);
}

int skin_description::count(const std::string& section, const char* key) const {
  const int n = read_int(get(section, key, kColourBuffer).c_str());
  // A negative count becomes 0 and 5000 becomes 1000, so a wrong number in the file cannot make
  // the item loops run on and on.
  return n < 0 ? 0 : (n > kMaxItems ? kMaxItems : n);
}

std::shared_ptr<skin_image> skin_description::picture(const std::string& name, std::uint32_t flags,
                                                      colour_ref transparent) {
  if (name.empty()) return nullptr;
  // The transparent colour is not part of the key: the first request for a name with given flags
  // decides it, and later ones share that image.
  const std::string cache_key = name + hex(flags, 1);
  auto found = cache_.find(cache_key);
  if (found != cache_.end()) return found->second;
  std::shared_ptr<skin_image> image = source_->load(name, flags, transparent);
  cache_[cache_key] = image;  // a picture that fails is not tried again either
  return image;
}

void skin_description::read_rectangles(skin_section& s) {
  const int n_max = count(s.name, "RECTS");
  // Items are numbered from 1, and a number without keys still gets an entry with its starting
  // values. The map keeps them in number order, which is also the order in which they are drawn.
  for (int n = 1; n <= n_max; ++n) {
    skin_rectangle r;
    r.colour = colours_.button_face;
    parse_colour(get(s.name, key("RECT", n, ""), kColourBuffer), r.colour);
    parse_position(get(s.name, key("RECT", n, "POS"), kColourBuffer), r.left, r.top);
    // The AREA pair is stored as the right and bottom edges; apply_skin uses it as the far corner,
    // not as a width and height.
    parse_position(get(s.name, key("RECT", n, "AREA"), kColourBuffer), r.right, r.bottom);
    s.rectangles[n] = r;
  }
}

void skin_description::read_pictures(skin_section& s) {
  const int n_max = count(s.name, "IMAGES");
  for (int n = 1; n <= n_max; ++n) {
    skin_picture p;
    p.name = get(s.name, key("IMAGE", n, ""));
    parse_position(get(s.name, key("IMAGE", n, "POS"), kColourBuffer), p.x, p.y);
    parse_options(get(s.name, key("IMAGE", n, "OPT")), p.flags);
    parse_colour(get(s.name, key("IMAGE", n, "TRNSPRNTCLR"), kColourBuffer), p.transparent);
    // Options and colour must be parsed before this, since they are handed to the decoder. The
    // entry is kept even when the image is null.
    p.image = picture(p.name, p.flags, p.transparent);
    s.pictures[n] = p;
  }
}

std::shared_ptr<const skin_button> skin_description::read_button_defaults(const std::string& section) {
  // Id stays 0 and the position -1, -1, so a control that ends up with this entry is not moved.
  auto b = std::make_shared<skin_button>();
  b->up_name = get(section, "BUTTONSUP");
  b->down_name = get(section, "BUTTONSDOWN");
  b->flags = image_flag::upper_left;
  parse_options(get(section, "BUTTONSOPT"), b->flags);
  parse_colour(get(section, "BUTTONSTRNSPRNTCLR", kColourBuffer), b->transparent);
  b->text = colours_.window_text;
  parse_colour(get(section, "BUTTONSTXTCLR", kColourBuffer), b->text);
  b->disabled_text = colours_.gray_text;
  parse_colour(get(section, "BUTTONSDISTXTCLR", kColourBuffer), b->disabled_text);
  b->up = picture(b->up_name, b->flags, b->transparent);
  b->down = picture(b->down_name, b->flags, b->transparent);
  return b;
}

void skin_description::read_buttons(skin_section& s, const std::shared_ptr<const skin_button>& fallback) {
  // The default goes in under id 0 before the numbered entries, so button_for finds it even when
  // the section lists no buttons. The fallback must not be null.
  s.buttons[0] = fallback;
  const skin_button& d = *fallback;
  const int n_max = count(s.name, "BUTTONS");
  for (int n = 1; n <= n_max; ++n) {
    auto b = std::make_shared<skin_button>();
    b->id = read_int(get(s.name, key("BUTTON", n, ""), kColourBuffer).c_str());
    b->up_name = get(s.name, key("BUTTON", n, "UP"));
    if (b->up_name.empty()) b->up_name = d.up_name;
    b->down_name = get(s.name, key("BUTTON", n, "DOWN"));
    if (b->down_name.empty()) b->down_name = d.down_name;
    parse_position(get(s.name, key("BUTTON", n, "POS"), kColourBuffer), b->x, b->y);
    const std::string options = get(s.name, key("BUTTON", n, "OPT"));
    b->flags = d.flags;
    // Options are not merged: a present OPT key starts again from upper_left and drops the default
    // entry's flags, while an absent one keeps them all.
    if (!options.empty()) {
      b->flags = image_flag::upper_left;
      parse_options(options, b->flags);
    }
    // A colour key that is present replaces the default entry's colour; its
    // parse starts from the built-in default.
    struct colour_key {
      const char* suffix;
      colour_ref skin_button::*field;
      colour_ref start;
    } keys[] = {{"TRNSPRNTCLR", &skin_button::transparent, make_colour(128, 128, 128)},
                {"TXTCLR", &skin_button::text, colours_.window_text},
                {"DISTXTCLR", &skin_button::disabled_text, colours_.gray_text}};
    // With no TXTCLR key the button takes the default entry's text colour; with one, the parse
    // starts from the system window text colour instead.
    for (const colour_key& k : keys) {
      const std::string text = get(s.name, key("BUTTON", n, k.suffix), kColourBuffer);
      (*b).*k.field = d.*k.field;
      if (!text.empty()) {
        (*b).*k.field = k.start;
        parse_colour(text, (*b).*k.field);
      }
    }
    b->up = picture(b->up_name, b->flags, b->transparent);
    b->down = picture(b->down_name, b->flags, b->transparent);
    // The key is the control id, not n, so of two entries with the same id the later one wins, and
    // an entry with id 0 replaces the section's default.
    s.buttons[b->id] = b;
  }
}

skin_section skin_description::read_section(const std::string& name, bool defaults_section) {
  skin_section s;
  s.name = name;
  // A page section without TEXTCOLOR keeps the inherit marker, which text_colour_of follows to the
  // fallbacks; a defaults section always starts from a real colour.
  s.text_colour = defaults_section ? colours_.window_text : kInheritColour;
  parse_colour(get(name, "TEXTCOLOR", kColourBuffer), s.text_colour);
  read_rectangles(s);
  read_pictures(s);
  std::shared_ptr<const skin_button> fallback;
  if (defaults_section) {
    fallback = read_button_defaults(name);
  } else {
    // "X-0407" takes its default button from "ALL-0407" if that is stored, else from "ALL". Both
    // hold an entry 0 because read_button_defaults made it, and "ALL" is there because read()
    // stores it first.
    const skin_section* language_defaults = section(kAll + suffix_of(name));
    const skin_section* defaults = language_defaults ? language_defaults : section(kAll);
    fallback = defaults->buttons.at(0);
  }
  read_buttons(s, fallback);
  return s;
}

void skin_description::read(const skin_profile& profile, skin_picture_source& source, const skin_system_colours& colours) {
  profile_ = &profile;
  source_ = &source;
  colours_ = colours;
  const std::string version = get("SKINS", "VERSION", kColourBuffer);
  version_ = version.empty() ? 1 : read_int(version.c_str());
  // "ALL" is stored even when the profile has no such section, so after read() every lookup ends
  // in at least this one.
  sections_[kAll] = read_section(kAll, true);
  const std::vector<std::string> names = profile.section_names(kSectionNamesBuffer);
  for (const std::string& name : names)
    if (begins_with(name, "ALL-")) sections_[name] = read_section(name, true);
  for (const std::string& name : names)
    if (!begins_with(name, kAll) && name != "SKINS") sections_[name] = read_section(name, false);
  // Both objects are only borrowed for the call and may go away afterwards.
  profile_ = nullptr;
  source_ = nullptr;
}

const skin_section* skin_description::section(const std::string& name) const {
  auto found = sections_.find(name);
  return found == sections_.end() ? nullptr : &found->second;
}

const skin_section* skin_description::fallback_section(const std::string& name) const {
  const std::size_t dash = name.find('-');
  const std::string base = name.substr(0, dash);
  if (dash != std::string::npos && base != kAll) {
    // For "X-0407" the order is "ALL-0407", "X", "ALL": the language's defaults come before the
    // page's own neutral form.
    for (const std::string& candidate : {kAll + name.substr(dash), base, std::string(kAll)})
      if (const skin_section* s = section(candidate)) return s;
    return nullptr;
  }
  // "ALL" is returned as its own fallback, which is why the walks below also stop when next equals
  // current.
  return section(kAll);
}

const skin_section* skin_description::find_section(const std::string& name) const {
  if (const skin_section* s = section(name)) return s;
  const std::size_t dash = name.find('-');
  std::uint32_t language = 0;
  if (dash != std::string::npos && name.substr(0, dash) != kAll && read_language_id(name.substr(dash + 1), language)) {
    // The low ten bits of a language id are its primary language: "X-0c07" is not found, 0x0c07 &
    // 0x3FF is 7, and "X-0007" is tried. The stored name must have lower-case digits to match.
    if (const skin_section* s = section(name.substr(0, dash) + "-" + hex(language & 0x3FF, 4))) return s;
  }
  return fallback_section(name);
}

template <class T, class F>
const T& skin_description::inherited(const skin_section& s, F field) const {
  // Static because a reference to it is returned and must outlive the call.
  static const T empty;
  const skin_section* current = &s;
  // The fallbacks of a name have fewer parts, so the walk ends; the bound
  // only guards against a rule change that breaks this.
  for (int step = 0; step < 8; ++step) {
    // The first list that isn't empty is used whole; lists are never merged. For an empty "X-0407"
    // with "ALL-0407" stored, the walk goes on to "ALL" and does not visit "X".
    if (!(current->*field).empty() || current->name == kAll) return current->*field;
    const skin_section* next = fallback_section(current->name);
    if (!next || next == current) break;
    current = next;
  }
  return empty;
}

const std::map<int, skin_rectangle>& skin_description::rectangles_of(const skin_section& s) const {
  return inherited<std::map<int, skin_rectangle>>(s, &skin_section::rectangles);
}

const std::map<int, skin_picture>& skin_description::pictures_of(const skin_section& s) const {
  return inherited<std::map<int, skin_picture>>(s, &skin_section::pictures);
}

colour_ref skin_description::text_colour_of(const skin_section& s) const {
  const skin_section* current = &s;
  for (int step = 0; step < 8 && current->text_colour == kInheritColour && current->name != kAll; ++step) {
    const skin_section* next = fallback_section(current->name);
    if (!next || next == current) break;
    current = next;
  }
  // The marker must not reach a caller as a colour, so a walk that ends without one gives the
  // system's window text colour.
  return current->text_colour == kInheritColour ? colours_.window_text : current->text_colour;
}

const skin_button* skin_description::button_for(const skin_section& s, int control_id) const {
  auto found = s.buttons.find(control_id);
  // No walk over the fallbacks is needed, since read_buttons already placed the inherited default
  // under id 0.
  if (found == s.buttons.end()) found = s.buttons.find(0);
  return found == s.buttons.end() ? nullptr : found->second.get();
}

}  // namespace ui

// Reading and rewriting the header of a dialog template (DLGTEMPLATE and
// DLGTEMPLATEEX). Every read is bounded by the template's size.
#include "ui/dialog_template.h"

#include <cstring>

namespace ui {
namespace {

// Edits a dialog template inside a larger, zero-filled copy. One pass of parse finds the byte
// offsets of the styles, the font record and the items, and both the editing and the reading
// functions work from these offsets. The put and get helpers check no bounds, so they depend on a
// layout whose valid is set; when parsing fails, the copy is returned without edits.
constexpr std::uint32_t ds_setfont = 0x40;
constexpr std::uint32_t ws_ex_layoutrtl = 0x00400000;
constexpr std::size_t max_face_chars = 31;

// Rounds up to a multiple of 4: 38 becomes 40, and 40 stays.
std::size_t align4(std::size_t v) { return (v + 3) & ~std::size_t(3); }

// Where the parts of a template's header lie.
struct header_layout {
  // Set as the last step of parse, so any early return leaves it false even if some offsets are
  // already filled in.
  bool valid = false;
  bool extended = false;
  std::size_t style_at = 0, ex_style_at = 0;
  bool has_font = false;
  std::size_t size_at = 0, face_at = 0, face_end = 0;  // face_end: after its zero
  std::size_t items_at = 0;
};

class reader {
 public:
  reader(const std::uint8_t* b, std::size_t n) : b_(b), n_(n) {}
  bool word(std::size_t at, std::uint16_t* v) const {
    if (at + 2 > n_) return false;
    *v = std::uint16_t(b_[at] | (b_[at + 1] << 8));
    return true;
  }
  bool dword(std::size_t at, std::uint32_t* v) const {
    std::uint16_t lo = 0, hi = 0;
    if (!word(at, &lo) || !word(at + 2, &hi)) return false;
    *v = lo | (std::uint32_t(hi) << 16);
    return true;
  }
  // A zero-terminated UTF-16 string; *end is the offset after its zero.
  bool text(std::size_t at, std::size_t* end) const {
    for (std::uint16_t c = 1; c != 0; at += 2)
      if (!word(at, &c)) return false;
    *end = at;
    return true;
  }
  // A resource name or ordinal field (menu, class).
  bool name_or_ordinal(std::size_t at, std::size_t* end) const {
    std::uint16_t first = 0;
    if (!word(at, &first)) return false;
    // A first word of 0 means no name and takes 2 bytes; 0xFFFF is followed by an ordinal, 4 bytes
    // together; anything else is already the first character of a string.
    if (first == 0) return (*end = at + 2), true;
    if (first == 0xFFFF) return at + 4 <= n_ ? ((*end = at + 4), true) : false;
    return text(at, end);
  }

 private:
  const std::uint8_t* b_;
  std::size_t n_;
};

header_layout parse(const std::uint8_t* b, std::size_t n) {
  header_layout h;
  reader r(b, n);
  std::uint16_t version = 0, signature = 0;
  if (!r.word(0, &version) || !r.word(2, &signature)) return h;
  // An extended template begins with version 1 and the signature 0xFFFF; in a plain one these four
  // bytes are the style.
  h.extended = version == 1 && signature == 0xFFFF;
  h.ex_style_at = h.extended ? 8 : 4;
  h.style_at = h.extended ? 12 : 0;
  // The size of the fixed header, after which menu, class and title follow in that order, each
  // starting where the previous one ended.
  std::size_t at = h.extended ? 26 : 18;
  std::uint32_t style = 0;
  // Having the whole fixed header in range also covers ex_style_at, which is later read and
  // written without a check.
  if (at > n || !r.dword(h.style_at, &style)) return h;
  if (!r.name_or_ordinal(at, &at) || !r.name_or_ordinal(at, &at) || !r.text(at, &at)) return h;
  h.has_font = (style & ds_setfont) != 0;
  if (h.has_font) {
    h.size_at = at;
    // The extended record has weight, italic and character set (4 bytes) between the point size
    // and the face; the plain one has the size alone.
    h.face_at = at + (h.extended ? 6 : 2);
    if (!r.text(h.face_at, &h.face_end)) return h;
    at = h.face_end;
  }
  h.items_at = align4(at);
  if (h.items_at > n) h.items_at = n;  // a template without items may end early
  h.valid = true;
  return h;
}

wchar_t face_char(const std::uint8_t* b, std::size_t at) { return wchar_t(b[at] | (b[at + 1] << 8)); }

bool face_is_tahoma(const std::uint8_t* b, const header_layout& h) {
  static const char tahoma[] = "tahoma";
  // The length includes the terminating zero on both sides: 7 characters of 2 bytes, 14 in all. A
  // longer name that merely begins with Tahoma is refused here.
  if (h.face_end - h.face_at != (sizeof(tahoma)) * 2) return false;
  for (std::size_t i = 0; i + 1 < sizeof(tahoma); ++i) {
    wchar_t c = face_char(b, h.face_at + 2 * i);
    if (c >= L'A' && c <= L'Z') c = wchar_t(c - L'A' + L'a');
    if (c != wchar_t(tahoma[i])) return false;
  }
  return true;
}

void put_word(std::uint8_t* b, std::size_t at, std::uint16_t v) {
  b[at] = std::uint8_t(v & 0xFF);
  b[at + 1] = std::uint8_t(v >> 8);
}

void put_dword(std::uint8_t* b, std::size_t at, std::uint32_t v) {
  put_word(b, at, std::uint16_t(v & 0xFFFF));
  put_word(b, at + 2, std::uint16_t(v >> 16));
}

std::uint32_t get_dword(const std::uint8_t* b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (std::uint32_t(b[at + 2]) << 16) | (std::uint32_t(b[at + 3]) << 24);
}

// Puts the new face into the font record and moves the items behind it.
void replace_font(std::vector<std::uint8_t>& copy, std::size_t used, const header_layout& h,
                  const dialog_template_edit& edit) {
  std::size_t chars = 0;
  while (chars < max_face_chars && edit.face[chars]) ++chars;
  const std::size_t face_end = h.face_at + (chars + 1) * 2;
  // With the face at 26, Tahoma ends at 40 and the items start there. A face of 31 characters ends
  // at 90, so the items go to 92: 52 bytes further, within the copy's extra room.
  const std::size_t items_at = align4(face_end);
  // Counts from the resource's size, not the copy's, so the spare room is not moved along.
  const std::size_t items_size = used - h.items_at;
  std::uint8_t* b = copy.data();
  // The items move before the face is written, since a longer face would overwrite the first of
  // them. The two ranges may overlap, hence memmove.
  std::memmove(b + items_at, b + h.items_at, items_size);
  for (std::size_t i = 0; i < chars; ++i) put_word(b, h.face_at + 2 * i, std::uint16_t(edit.face[i]));
  // Writes the face's terminating zero and the padding up to the items in one go.
  std::memset(b + h.face_at + 2 * chars, 0, items_at - (h.face_at + 2 * chars));
  put_word(b, h.size_at, edit.point_size);
  put_dword(b, h.style_at, get_dword(b, h.style_at) | ds_setfont);
  // What the move left behind the shortened items is cleared, not kept.
  if (items_at < h.items_at) std::memset(b + items_at + items_size, 0, h.items_at - items_at);
}

}  // namespace

std::vector<std::uint8_t> prepare_dialog_template(const void* resource, std::size_t size,
                                                  const dialog_template_edit& edit) {
  std::vector<std::uint8_t> copy(size + dialog_template_room, 0);
  if (size) std::memcpy(copy.data(), resource, size);
  const header_layout h = parse(copy.data(), size);
  if (!h.valid) return copy;
  if (edit.face && h.has_font && face_is_tahoma(copy.data(), h)) {
    std::uint16_t points = std::uint16_t(copy[h.size_at] | (copy[h.size_at + 1] << 8));
    if (points == 8) replace_font(copy, size, h, edit);
  }
  // The extended style lies in the fixed header, before the font record, so its offset still holds
  // after replace_font.
  if (edit.right_to_left) put_dword(copy.data(), h.ex_style_at, get_dword(copy.data(), h.ex_style_at) | ws_ex_layoutrtl);
  return copy;
}

dialog_template_font read_dialog_template_font(const std::uint8_t* bytes, std::size_t size) {
  dialog_template_font f;
  const header_layout h = parse(bytes, size);
  if (!h.valid || !h.has_font) return f;
  f.present = true;
  f.point_size = std::uint16_t(bytes[h.size_at] | (bytes[h.size_at + 1] << 8));
  // face_end lies behind the zero, so the loop stops when only that zero is left.
  for (std::size_t at = h.face_at; at + 2 < h.face_end; at += 2) f.face.push_back(face_char(bytes, at));
  f.items_offset = h.items_at;
  return f;
}

std::uint32_t dialog_template_ex_style(const std::uint8_t* bytes, std::size_t size) {
  const header_layout h = parse(bytes, size);
  return h.valid ? get_dword(bytes, h.ex_style_at) : 0;
}

}  // namespace ui

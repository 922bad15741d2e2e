// The template copy every dialog is made from: the font record of a
// hand-built DIALOG or DIALOGEX template is rewritten in place, the items
// behind it keep their bytes and their 4-byte alignment, other fonts stay,
// and the right-to-left bit joins the extended style.
#include "ui/dialog_template.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

class template_builder {
 public:
  explicit template_builder(bool extended) : extended_(extended) {}
  std::vector<std::uint8_t> build(const wchar_t* face, std::uint16_t points, std::uint32_t ex_style = 0) {
    std::vector<std::uint8_t> b;
    const std::uint32_t style = 0x80C800C0u | (face ? 0x40u : 0u);  // popup, caption, set-font
    if (extended_) {
      word(b, 1), word(b, 0xFFFF), dword(b, 0), dword(b, ex_style), dword(b, style);
    } else {
      dword(b, style), dword(b, ex_style);
    }
    word(b, 2);  // two items
    for (int v : {0, 0, 200, 80}) word(b, std::uint16_t(v));
    word(b, 0), word(b, 0), text(b, L"Caption");
    if (face) {
      word(b, points);
      if (extended_) word(b, 400), b.push_back(0), b.push_back(1);
      text(b, face);
    }
    items_at_ = align(b);
    item(b, 1, L"&OK");
    item(b, 1234, L"Some longer text of the second item");
    return b;
  }
  std::size_t items_at() const { return items_at_; }

 private:
  static void word(std::vector<std::uint8_t>& b, std::uint16_t v) { b.push_back(v & 0xFF), b.push_back(v >> 8); }
  static void dword(std::vector<std::uint8_t>& b, std::uint32_t v) { word(b, v & 0xFFFF), word(b, v >> 16); }
  static void text(std::vector<std::uint8_t>& b, const wchar_t* t) {
    for (; *t; ++t) word(b, std::uint16_t(*t));
    word(b, 0);
  }
  static std::size_t align(std::vector<std::uint8_t>& b) {
    while (b.size() % 4) b.push_back(0);
    return b.size();
  }
  void item(std::vector<std::uint8_t>& b, std::uint16_t id, const wchar_t* title) {
    align(b);
    if (extended_) dword(b, 0), dword(b, 0), dword(b, 0x50010000);
    else dword(b, 0x50010000), dword(b, 0);
    for (int v : {7, 7, 50, 14}) word(b, std::uint16_t(v));
    if (extended_) dword(b, id);
    else word(b, id);
    word(b, 0xFFFF), word(b, 0x0080), text(b, title), word(b, 0);
  }
  bool extended_;
  std::size_t items_at_ = 0;
};

// Wide texts without the C library (its wide functions assume 32 bits in the host build).
std::string narrow(const std::vector<wchar_t>& w) { return std::string(w.begin(), w.end()); }
std::string face_of(const ui::dialog_template_font& f) { return narrow(f.face); }

// The item bytes of a template, from its first item on.
std::vector<std::uint8_t> items(const std::vector<std::uint8_t>& t, std::size_t at, std::size_t length) {
  return std::vector<std::uint8_t>(t.begin() + long(at), t.begin() + long(at + length));
}

TEST(DialogTemplate, TheTahomaEightRecordTakesTheLanguageFontAndTheItemsFollowAligned) {
  const struct {
    const wchar_t* face;
    std::string expected;
  } faces[] = {
      {L"Arial", "Arial"},                    // shorter: the items move back
      {L"Tahoma", "Tahoma"},
      {L"Microsoft Sans Serif", "Microsoft Sans Serif"},  // longer: they move on
      {L"A", "A"},
      // A face beyond 31 characters is cut, so the copy's room always suffices.
      {L"An Exceedingly Long Face Name For Any Font", "An Exceedingly Long Face Name F"},
  };
  for (bool extended : {true, false}) {
    for (const auto& f : faces) {
      template_builder builder(extended);
      const std::vector<std::uint8_t> original = builder.build(L"Tahoma", 8);
      const std::size_t item_bytes = original.size() - builder.items_at();
      std::vector<std::uint8_t> copy =
          ui::prepare_dialog_template(original.data(), original.size(), {f.face, 9, false});
      ASSERT_EQ(copy.size(), original.size() + ui::dialog_template_room);
      ui::dialog_template_font font = ui::read_dialog_template_font(copy.data(), copy.size());
      ASSERT_TRUE(font.present);
      EXPECT_EQ(face_of(font), f.expected) << extended;
      EXPECT_EQ(font.point_size, 9);
      EXPECT_EQ(font.items_offset % 4, 0u);
      EXPECT_EQ(items(copy, font.items_offset, item_bytes), items(original, builder.items_at(), item_bytes))
          << "extended " << extended << ", face " << f.expected;
      EXPECT_EQ(ui::dialog_template_ex_style(copy.data(), copy.size()), 0u);
    }
  }
}

TEST(DialogTemplate, OtherFontsAndNoFontStayAsTheyAre) {
  const struct {
    const wchar_t* face;
    std::uint16_t points;
  } kept[] = {{L"Tahoma", 9}, {L"MS Shell Dlg", 8}, {L"Tahom", 8}, {L"Tahomas", 8}, {nullptr, 0}};
  for (bool extended : {true, false}) {
    for (const auto& k : kept) {
      const std::vector<std::uint8_t> original = template_builder(extended).build(k.face, k.points);
      std::vector<std::uint8_t> copy =
          ui::prepare_dialog_template(original.data(), original.size(), {L"Arial", 12, false});
      EXPECT_EQ(items(copy, 0, original.size()), original) << extended << " " << k.points;
    }
  }
  // The case of the face name does not matter.
  const std::vector<std::uint8_t> upper = template_builder(true).build(L"TAHOMA", 8);
  std::vector<std::uint8_t> copy = ui::prepare_dialog_template(upper.data(), upper.size(), {L"Arial", 12, false});
  EXPECT_EQ(face_of(ui::read_dialog_template_font(copy.data(), copy.size())), "Arial");
}

TEST(DialogTemplate, RightToLeftSetsTheLayoutBitAndKeepsTheOtherExtendedStyles) {
  for (bool extended : {true, false}) {
    const std::vector<std::uint8_t> original = template_builder(extended).build(L"Tahoma", 8, 0x00040000);
    std::vector<std::uint8_t> copy = ui::prepare_dialog_template(original.data(), original.size(), {nullptr, 8, true});
    EXPECT_EQ(ui::dialog_template_ex_style(copy.data(), copy.size()), 0x00440000u) << extended;
    // Without a face the font stays.
    EXPECT_EQ(face_of(ui::read_dialog_template_font(copy.data(), copy.size())), "Tahoma");
  }
}

TEST(DialogTemplate, ABrokenTemplateIsCopiedUnchanged) {
  const std::vector<std::uint8_t> whole = template_builder(true).build(L"Tahoma", 8);
  // Cut inside the caption, inside the face, and before the header ends.
  for (std::size_t cut : {std::size_t(30), std::size_t(50), std::size_t(3), std::size_t(0)}) {
    std::vector<std::uint8_t> broken(whole.begin(), whole.begin() + long(cut));
    std::vector<std::uint8_t> copy = ui::prepare_dialog_template(broken.data(), broken.size(), {L"Arial", 9, true});
    EXPECT_EQ(items(copy, 0, broken.size()), broken) << cut;
    EXPECT_FALSE(ui::read_dialog_template_font(copy.data(), broken.size()).present) << cut;
  }
}

}  // namespace

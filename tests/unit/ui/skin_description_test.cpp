// Skin descriptions: the value forms, the sections read from skin.ini with
// their defaults, the language fallbacks of the section lookup, inherited
// lists, button entries and the picture cache.
#include "ui/skin_description.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using ui::colour_ref;
using ui::make_colour;

struct named_image : ui::skin_image {
  named_image(const stringx& n, std::uint32_t f, colour_ref t) : name(n), flags(f), transparent(t) {}
  stringx name;
  std::uint32_t flags;
  colour_ref transparent;
};

// Decodes every name except "missing.gif" and records each call.
struct recording_source : ui::skin_picture_loader {
  std::unique_ptr<ui::skin_image> load(const stringx& name, std::uint32_t flags, colour_ref transparent) override {
    calls.push_back(ui::narrow_text(name));
    if (name == L"missing.gif") return nullptr;
    return std::unique_ptr<ui::skin_image>(new named_image(name, flags, transparent));
  }
  std::vector<std::string> calls;
};

const named_image* image(const ui::skin_image* p) { return static_cast<const named_image*>(p); }

// Three different greys, so that an expected value shows which default was used: 1 is the window
// text, 2 the button face and 3 the gray text.
ui::skin_system_colours system_colours() {
  ui::skin_system_colours c;
  c.window_text = make_colour(1, 1, 1);
  c.button_face = make_colour(2, 2, 2);
  c.gray_text = make_colour(3, 3, 3);
  return c;
}

// Keeps the profile, the source and the description together, so that section pointers and
// recorded calls stay usable for as long as the test holds this object. The members are all
// constructed before the constructor body starts the read.
struct read_skin {
  explicit read_skin(const std::string& ini) : profile(ini) { skin.read(profile, source, system_colours()); }
  ui::skin_profile_text profile;
  recording_source source;
  ui::skin_description skin;
};

TEST(SkinValues, ColoursPositionsAndOptions) {
  struct colour_case {
    const wchar_t* text;
    colour_ref expected;
  } colours[] = {
      {L"10,20,30", make_colour(10, 20, 30)},
      {L"10,20", make_colour(10, 20, 20)},          // one comma: green and blue both
      {L"10;20;30", make_colour(9, 9, 9)},          // keeps the default
      {L"", make_colour(9, 9, 9)},
      {L"256,257,-1", make_colour(0, 1, 255)},      // low 8 bits
      {L" 7 , 8,9,10", make_colour(7, 8, 10)},      // green from between the first and last ','
      {L"x,y,z", make_colour(0, 0, 0)},
      {L"99999999999999,1,1", make_colour(int(std::uint32_t(99999999999999ull) & 0xFF), 1, 1)},
  };
  for (const auto& c : colours) {
    colour_ref v = make_colour(9, 9, 9);
    ui::parse_colour(c.text, v);
    EXPECT_EQ(v, c.expected) << ui::narrow_text(c.text);
  }
  int x = 5, y = 6;
  ui::parse_position(L"12", x, y);
  EXPECT_EQ(x * 100 + y, 506) << "no ',' keeps the values";
  ui::parse_position(L"-3,+40", x, y);
  EXPECT_EQ(x, -3);
  EXPECT_EQ(y, 40);
  std::uint32_t flags = 0;
  ui::parse_options(L"SCALE,LOWER_RIGHT,,transparent,TRANSPARENT ,HCENTER,BOGUS", flags);
  EXPECT_EQ(flags, ui::image_flag::scaled | ui::image_flag::lower_right | ui::image_flag::hcenter)
      << "words are exact: no blanks, no other case";
}

// Several tests count on the exact contents of this skin. Another section, picture or option
// changes the expected number of sections, the decode counts or the source of an inherited value.
const char kSkin[] =
    "[SKINS]\nVERSION=3\n"
    "[ALL]\nTEXTCOLOR=200,0,0\nRECTS=1\nRECT1=0,0,255\nRECT1POS=0,0\nRECT1AREA=460,305\n"
    "IMAGES=1\nIMAGE1=side.gif\nIMAGE1POS=4,8\nIMAGE1OPT=UPPER_LEFT,SCALE\n"
    "BUTTONSUP=up.bmp\nBUTTONSDOWN=down.bmp\nBUTTONSTXTCLR=0,255,0\n"
    "BUTTONS=1\nBUTTON1=2\nBUTTON1UP=cancel.bmp\n"
    "[ALL-0407]\nIMAGES=1\nIMAGE1=side-de.gif\nBUTTONSUP=up-de.bmp\nBUTTONSOPT=TRANSPARENT\nBUTTONSTRNSPRNTCLR=1,2,3\n"
    "[progress]\nTEXTCOLOR=0,0,200\nRECTS=2\nRECT2=5,5\nRECT2POS=1,2\nRECT2AREA=3\n"
    "BUTTONS=4\nBUTTON1=1\nBUTTON1UP=next.bmp\nBUTTON1POS=100,200\nBUTTON1TXTCLR=7,7,7\n"
    "BUTTON2=9\nBUTTON2OPT=SCALE\nBUTTON3=9\nBUTTON3DOWN=later.bmp\nBUTTON4=\nBUTTON4UP=zero.bmp\n"
    "[progress-0407]\nRECTS=1\nRECT1=9,9,9\n"
    "[sbs-0407]\nTEXTCOLOR=bad\n"
    "[language]\nIMAGES=2\nIMAGE1=side.gif\nIMAGE1OPT=SCALE,UPPER_LEFT\nIMAGE2=missing.gif\nIMAGE2TRNSPRNTCLR=1,1,1\n"
    "[PrereqDialog]\nIMAGES=1\nIMAGE1=side.gif\nIMAGE1OPT=UPPER_LEFT,SCALE\nIMAGE1TRNSPRNTCLR=4,4,4\n"
    "[ALLOY]\nRECTS=1\n";

TEST(SkinDescription, SectionsAndTheirDefaults) {
  read_skin s(kSkin);
  EXPECT_EQ(s.skin.version(), 3);
  const ui::skin_section* all = s.skin.section(L"ALL");
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(all->text_colour, make_colour(200, 0, 0));
  ASSERT_EQ(all->rectangles.size(), 1u);
  EXPECT_EQ(all->rectangles.at(1).colour, make_colour(0, 0, 255));
  EXPECT_EQ(all->rectangles.at(1).right, 460);
  EXPECT_EQ(all->rectangles.at(1).bottom, 305) << "AREA is the lower-right edge";
  const ui::skin_picture& side = all->pictures.at(1);
  EXPECT_EQ(side.name, L"side.gif");
  EXPECT_EQ(side.x * 10 + side.y, 48);
  EXPECT_EQ(side.flags, ui::image_flag::upper_left | ui::image_flag::scaled);
  EXPECT_EQ(side.transparent, make_colour(128, 128, 128));
  ASSERT_NE(image(side.image), nullptr);

  const ui::skin_button* d = s.skin.button_for(*all, 77);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->up_name, L"up.bmp");
  EXPECT_EQ(d->flags, ui::image_flag::upper_left) << "button options always hold UPPER_LEFT";
  EXPECT_EQ(d->text, make_colour(0, 255, 0));
  EXPECT_EQ(d->disabled_text, make_colour(3, 3, 3)) << "the gray-text colour";
  EXPECT_EQ(d->x, -1);
  EXPECT_EQ(s.skin.button_for(*all, 2)->up_name, L"cancel.bmp");
  EXPECT_EQ(s.skin.button_for(*all, 2)->down_name, L"down.bmp") << "from the default entry";

  const ui::skin_section* german = s.skin.section(L"ALL-0407");
  ASSERT_NE(german, nullptr);
  EXPECT_EQ(german->text_colour, make_colour(1, 1, 1)) << "ALL- sections default to the window-text colour";
  EXPECT_EQ(s.skin.button_for(*german, 0)->flags, ui::image_flag::upper_left | ui::image_flag::transparent);
  EXPECT_EQ(s.skin.button_for(*german, 0)->transparent, make_colour(1, 2, 3));
  EXPECT_EQ(s.skin.button_for(*german, 2)->up_name, L"up-de.bmp") << "ALL's entries reach only ALL";

  EXPECT_EQ(s.skin.section(L"ALLOY"), nullptr) << "a name beginning with ALL is no page section";
  EXPECT_EQ(s.skin.section(L"SKINS"), nullptr);
  EXPECT_EQ(s.skin.section_count(), 7u);
}

TEST(SkinDescription, PageSectionButtons) {
  read_skin s(kSkin);
  const ui::skin_section* progress = s.skin.section(L"progress");
  ASSERT_NE(progress, nullptr);
  const ui::skin_button* next = s.skin.button_for(*progress, 1);
  EXPECT_EQ(next->up_name, L"next.bmp");
  EXPECT_EQ(next->down_name, L"down.bmp");
  EXPECT_EQ(next->x * 1000 + next->y, 100200);
  EXPECT_EQ(next->text, make_colour(7, 7, 7));
  EXPECT_EQ(next->disabled_text, make_colour(3, 3, 3));
  const ui::skin_button* later = s.skin.button_for(*progress, 9);
  EXPECT_EQ(later->down_name, L"later.bmp") << "the later entry of the same id is used";
  EXPECT_EQ(later->flags, ui::image_flag::upper_left) << "without OPT: the default entry's flags";
  EXPECT_EQ(s.skin.button_for(*progress, 0)->up_name, L"zero.bmp") << "BUTTON4 empty: id 0, the new default entry";
  EXPECT_EQ(s.skin.button_for(*s.skin.section(L"ALL"), 0)->up_name, L"up.bmp") << "ALL's own entry is untouched";
  EXPECT_EQ(s.skin.button_for(*progress, 2)->up_name, L"zero.bmp") << "ALL's BUTTON entries do not reach a page";

  const ui::skin_section* german = s.skin.section(L"progress-0407");
  ASSERT_NE(german, nullptr);
  EXPECT_EQ(s.skin.button_for(*german, 1)->up_name, L"up-de.bmp") << "the default entry of ALL-0407";
  EXPECT_EQ(s.skin.button_for(*german, 1), s.skin.button_for(*s.skin.section(L"ALL-0407"), 0)) << "shared";
}

ui::skin_section_name found(const std::string& ini, const wchar_t* asked) {
  read_skin s(ini);
  const ui::skin_section* sec = s.skin.find_section(asked);
  return sec ? sec->name : ui::skin_section_name(L"<none>");
}

TEST(SkinDescription, LookupTriesLanguageFormsThenFallbacks) {
  struct lookup_case {
    const char* sections;  // section headers of the skin besides [ALL]
    const wchar_t* asked;
    const wchar_t* found;
  } cases[] = {
      {"[progress-0407]\n[progress-0007]\n[ALL-0407]\n[progress]\n", L"progress-0407", L"progress-0407"},
      {"[progress-0007]\n[ALL-0407]\n[progress]\n", L"progress-0407", L"progress-0007"},
      {"[ALL-0407]\n[progress]\n", L"progress-0407", L"ALL-0407"},
      {"[progress]\n[ALL-0409]\n", L"progress-0407", L"progress"},
      {"[sbs]\n", L"progress-0407", L"ALL"},
      {"[progress-0407]\n[ALL-0407]\n", L"progress", L"ALL"},  // US English asks for the plain name
      {"[progress-0007]\n", L"progress-0c07", L"progress-0007"},  // primary language of 0x0c07
      {"[progress-0007]\n", L"progress-zz", L"ALL"},
      // Suffixes that are no language id match nothing and never stop the lookup.
      {"[progress-0007]\n", L"progress-00000000000407", L"progress-0007"},  // leading zeros still read
      {"[progress-0007]\n[ALL-100000407]\n", L"progress-100000407", L"ALL-100000407"},  // past 32 bits
      {"[progress-0007]\n", L"progress-ffffffffffffffffffff", L"ALL"},
      {"[progress-0007]\n", L"progress-10407", L"ALL"},  // more than a LANGID holds
      {"[progress-0007]\n", L"progress-", L"ALL"},
      {"[progress-0007]\n", L"progress- 407", L"ALL"},
      {"[progress-0007]\n", L"progress-+407", L"ALL"},
      {"[progress-0007]\n", L"progress-0x407", L"ALL"},
      {"[progress-0007]\n[progress]\n", L"progress-0407-1", L"progress"},
      {"[ALL-0007]\n", L"ALL-0c07", L"ALL"},  // no primary-language form for ALL
      {"[PrereqDialog]\n", L"PrereqDialog", L"PrereqDialog"},
      {"[prereqdialog]\n", L"PrereqDialog", L"ALL"},  // section names keep their case
  };
  for (const lookup_case& c : cases)
    EXPECT_EQ(found(std::string(c.sections) + "[ALL]\n", c.asked), c.found)
        << c.sections << " asked " << ui::narrow_text(c.asked);
}

TEST(SkinDescription, PageSectionsInheritWhatTheyLack) {
  read_skin s(kSkin);
  const ui::skin_section& german_progress = *s.skin.section(L"progress-0407");
  ASSERT_EQ(s.skin.rectangles_of(german_progress).size(), 1u);
  EXPECT_EQ(s.skin.rectangles_of(german_progress).at(1).colour, make_colour(9, 9, 9));
  ASSERT_EQ(s.skin.pictures_of(german_progress).size(), 1u);
  EXPECT_EQ(s.skin.pictures_of(german_progress).at(1).name, L"side-de.gif") << "from ALL-0407 before progress";
  EXPECT_EQ(s.skin.text_colour_of(german_progress), make_colour(1, 1, 1)) << "ALL-0407's own default";

  const ui::skin_section& progress = *s.skin.section(L"progress");
  EXPECT_EQ(s.skin.rectangles_of(progress).size(), 2u);
  const ui::skin_rectangle& r2 = s.skin.rectangles_of(progress).at(2);
  EXPECT_EQ(r2.colour, make_colour(5, 5, 5));
  EXPECT_EQ(r2.left * 10 + r2.top, 12);
  EXPECT_EQ(r2.right * 10 + r2.bottom, 0) << "an AREA without ',' keeps 0,0";
  EXPECT_EQ(s.skin.rectangles_of(progress).at(1).colour, make_colour(2, 2, 2)) << "RECT1 missing: button face";
  EXPECT_EQ(s.skin.pictures_of(progress).at(1).name, L"side.gif") << "from ALL";
  EXPECT_EQ(s.skin.text_colour_of(progress), make_colour(0, 0, 200));
  EXPECT_EQ(s.skin.text_colour_of(*s.skin.section(L"sbs-0407")), make_colour(1, 1, 1)) << "a bad colour inherits";
  EXPECT_EQ(s.skin.rectangles_of(*s.skin.section(L"ALL-0407")).at(1).colour, make_colour(0, 0, 255));
  EXPECT_EQ(s.skin.text_colour_of(*s.skin.section(L"language")), make_colour(200, 0, 0));
}

TEST(SkinDescription, EachPictureIsDecodedOncePerNameAndFlags) {
  read_skin s(kSkin);
  auto calls = [&](const char* name) { return std::count(s.source.calls.begin(), s.source.calls.end(), name); };
  EXPECT_EQ(calls("side.gif"), 1) << "ALL, language and PrereqDialog ask with the same flags";
  EXPECT_EQ(calls("missing.gif"), 1);
  // Every button entry with the default flags shares the default pictures;
  // progress's BUTTON2 (SCALE) asks for them once more with its own flags.
  EXPECT_EQ(calls("up.bmp"), 2);
  EXPECT_EQ(calls("down.bmp"), 2);
  EXPECT_EQ(calls("cancel.bmp"), 1);
  const ui::skin_picture& prereq = s.skin.section(L"PrereqDialog")->pictures.at(1);
  EXPECT_EQ(prereq.transparent, make_colour(4, 4, 4));
  EXPECT_EQ(image(prereq.image)->transparent, make_colour(128, 128, 128)) << "the colour read first applies";
  EXPECT_EQ(image(prereq.image), image(s.skin.section(L"ALL")->pictures.at(1).image));
  EXPECT_EQ(s.skin.section(L"language")->pictures.at(2).image, nullptr) << "a picture that fails draws nothing";
  EXPECT_EQ(s.skin.decoded_pictures(), s.source.calls.size());
}

// The package tool's source: narrow names, byte for byte, and what it
// decodes kept for the sections. Names in another case are other pictures.
TEST(SkinDescription, NarrowSourcesGetTheBytesOfTheNames) {
  struct narrow_source : ui::skin_picture_source {
    std::shared_ptr<ui::skin_image> load(const std::string& name, std::uint32_t, colour_ref) override {
      calls.push_back(name);
      return std::make_shared<ui::skin_image>();
    }
    std::vector<std::string> calls;
  } source;
  ui::skin_profile_text profile("[ALL]\nIMAGES=2\nIMAGE1=caf\xE9.gif\nIMAGE2=CAF\xE9.gif\nBUTTONSUP=caf\xE9.gif\n");
  ui::skin_description skin;
  skin.read(profile, source, system_colours());
  EXPECT_EQ(source.calls, (std::vector<std::string>{"caf\xE9.gif", "CAF\xE9.gif", "caf\xE9.gif"}))
      << "the button asks with its own flags";
  EXPECT_EQ(skin.section(L"ALL")->pictures.at(1).name, L"caf\u00E9.gif");
  EXPECT_NE(skin.section(L"ALL")->pictures.at(1).image, nullptr);
  EXPECT_EQ(skin.decoded_pictures(), 3u);
}

TEST(SkinDescription, HugeCountsAndEmptyDescriptions) {
  read_skin huge("[ALL]\nRECTS=2000000000\nIMAGES=-5\nBUTTONS=99999\n");
  EXPECT_EQ(huge.skin.section(L"ALL")->rectangles.size(), std::size_t(ui::skin_description::kMaxItems));
  EXPECT_TRUE(huge.skin.section(L"ALL")->pictures.empty());
  read_skin empty("");
  ASSERT_NE(empty.skin.section(L"ALL"), nullptr) << "ALL is always made";
  EXPECT_EQ(empty.skin.version(), 1);
  EXPECT_EQ(empty.skin.text_colour_of(*empty.skin.section(L"ALL")), make_colour(1, 1, 1));
  EXPECT_EQ(empty.skin.find_section(L"progress-0407")->name, L"ALL");
}

}  // namespace

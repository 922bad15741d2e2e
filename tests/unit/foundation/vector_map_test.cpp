// The insertion-ordered case-insensitive map: the order of the pairs and the
// index of their positions must agree after every kind of change.
#include "foundation/vector_map.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/stringx.h"
#include "tests/unit/foundation/test_text.h"

namespace {

typedef lk::vector_map_i<int, stringx> map;

// Keys in order, and a check that every key's lookup lands on its own pair.
std::string order(const map& m) {
  std::string out;
  for (std::size_t i = 0; i < m.size(); ++i) {
    const auto& p = m.at(i);
    const auto* found = m.find(p.first);
    if (found != &p) return "index broken at " + u8(p.first);
    out += u8(p.first) + "=" + std::to_string(p.second) + " ";
  }
  return out;
}

map make(std::initializer_list<const wchar_t*> keys) {
  map m;
  int v = 0;
  for (const wchar_t* k : keys) m.get_or_insert(k).second = ++v;
  return m;
}

TEST(VectorMapTest, InsertKeepsOrderAndFindsAnyCase) {
  map m = make({L"Zeta", L"alpha", L"Mid"});
  EXPECT_EQ(order(m), "Zeta=1 alpha=2 Mid=3 ");
  ASSERT_NE(m.find(L"ZETA"), nullptr);
  EXPECT_EQ(m.find(L"ZETA")->second, 1);
  EXPECT_EQ(m.find(L"zet"), nullptr);
  // An existing key returns its pair unchanged and stores nothing.
  auto& again = m.get_or_insert(L"ALPHA");
  EXPECT_EQ(u8(again.first), "alpha");
  EXPECT_EQ(again.second, 2);
  EXPECT_EQ(m.size(), 3u);
}

TEST(VectorMapTest, EraseMovesLaterPositionsUp) {
  map m = make({L"a", L"b", L"c", L"d"});
  EXPECT_TRUE(m.erase(L"B"));
  EXPECT_FALSE(m.erase(L"b"));
  EXPECT_EQ(order(m), "a=1 c=3 d=4 ");
  m.get_or_insert(L"e").second = 5;
  EXPECT_EQ(order(m), "a=1 c=3 d=4 e=5 ");
  m.clear();
  EXPECT_TRUE(m.empty());
  EXPECT_EQ(m.find(L"a"), nullptr);
}

TEST(VectorMapTest, RenameKeepsPosition) {
  map m = make({L"a", L"b", L"c"});
  EXPECT_TRUE(m.rename(L"b", L"x"));
  EXPECT_EQ(order(m), "a=1 x=2 c=3 ");
  EXPECT_EQ(m.find(L"b"), nullptr);
  EXPECT_FALSE(m.rename(L"x", L"C"));   // taken
  EXPECT_FALSE(m.rename(L"zz", L"y"));  // missing
  EXPECT_TRUE(m.rename(L"x", L"X"));    // a new spelling of itself
  EXPECT_EQ(order(m), "a=1 X=2 c=3 ");
}

TEST(VectorMapTest, MoveAfterInEveryDirection) {
  const struct { const wchar_t* key; const wchar_t* anchor; bool ok; const char* order; } cases[] = {
      {L"a", L"c", true, "b=2 c=3 a=1 d=4 "},
      {L"d", L"a", true, "a=1 d=4 b=2 c=3 "},
      {L"a", L"d", true, "b=2 c=3 d=4 a=1 "},
      {L"c", L"b", true, "a=1 b=2 c=3 d=4 "},
      {L"b", L"b", true, "a=1 b=2 c=3 d=4 "},
      {L"b", L"zz", false, "a=1 b=2 c=3 d=4 "},
      {L"zz", L"b", false, "a=1 b=2 c=3 d=4 "},
  };
  for (const auto& c : cases) {
    map m = make({L"a", L"b", L"c", L"d"});
    EXPECT_EQ(m.move_after(c.key, c.anchor), c.ok) << u8(c.key) << " after " << u8(c.anchor);
    EXPECT_EQ(order(m), c.order) << u8(c.key) << " after " << u8(c.anchor);
  }
}

TEST(VectorMapTest, SortIsCaseInsensitiveAndRewritesPositions) {
  map m = make({L"beta", L"Alpha", L"_x", L"alpha2", L"B"});
  m.sort();
  // Letters compare as lower case, so '_' (0x5F) comes before them; a
  // prefix comes before the longer key.
  EXPECT_EQ(order(m), "_x=3 Alpha=2 alpha2=4 B=5 beta=1 ");
}

TEST(VectorMapTest, ChangesInARowKeepOrderAndIndexInStep) {
  map m = make({L"d", L"b", L"a", L"c", L"e"});
  EXPECT_TRUE(m.erase(L"a"));
  EXPECT_TRUE(m.rename(L"c", L"Aa"));
  EXPECT_TRUE(m.move_after(L"d", L"e"));
  EXPECT_EQ(order(m), "b=2 Aa=4 e=5 d=1 ");
  m.sort();
  EXPECT_EQ(order(m), "Aa=4 b=2 d=1 e=5 ");
  EXPECT_TRUE(m.erase(L"AA"));
  m.get_or_insert(L"c").second = 6;
  EXPECT_EQ(order(m), "b=2 d=1 e=5 c=6 ");
  EXPECT_TRUE(m.erase(L"c"));
  EXPECT_TRUE(m.erase(L"b"));
  EXPECT_EQ(order(m), "d=1 e=5 ");
}

}  // namespace

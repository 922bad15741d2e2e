// The unwinder's lookup of unwind entries: exceptions cross many frames and
// run each one's clean-ups, and an address outside the code has no entry
// (the unwinding ends there).
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>

#include "foundation/unwind_lookup.h"

namespace {

struct counted {
  int* count;
  ~counted() { ++*count; }
};

__attribute__((noinline)) void throw_from_depth(int depth, int* cleaned) {
  counted here{cleaned};
  if (depth == 0) throw std::runtime_error("deep");
  throw_from_depth(depth - 1, cleaned);
}

TEST(UnwindLookupTest, ExceptionsCrossEveryFrameAndRunItsCleanUps) {
  int cleaned = 0;
  try {
    throw_from_depth(40, &cleaned);
    FAIL() << "nothing thrown";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "deep");
  }
  EXPECT_EQ(cleaned, 41);
}

TEST(UnwindLookupTest, CodeHasAnEntryAndDataHasNone) {
  auto start = reinterpret_cast<uintptr_t>(&throw_from_depth);
  lk_unwind_bases bases{};
  const void* entry = _Unwind_Find_FDE(reinterpret_cast<void*>(start + 1), &bases);
  ASSERT_NE(entry, nullptr);
  // Neighbouring functions may share one entry; it starts at or before this one.
  EXPECT_LE(reinterpret_cast<uintptr_t>(bases.func), start);
  static int data;
  EXPECT_EQ(_Unwind_Find_FDE(&data, &bases), nullptr);
}

}  // namespace

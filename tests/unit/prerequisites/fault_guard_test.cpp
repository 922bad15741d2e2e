// Processor faults under the installer-call guard end as CSehException,
// also when the fault happens beneath frames of a system library.
#include "prerequisites/fault_guard.h"

#include <stdexcept>

#include <gtest/gtest.h>

namespace {

volatile int* volatile g_null = nullptr;
volatile int g_zero = 0;

void write_through_null() { *g_null = 1; }

BOOL CALLBACK fault_in_callback(LPWSTR) {
  write_through_null();
  return FALSE;
}

int g_locales = 0;
BOOL CALLBACK count_locales(LPWSTR) {
  ++g_locales;
  return TRUE;
}

TEST(FaultGuard, FaultsBecomeExceptionsWithTheirCode) {
  struct {
    const char* name;
    void (*fault)();
    DWORD code;
  } cases[] = {
      {"null write", [] { write_through_null(); }, EXCEPTION_ACCESS_VIOLATION},
      {"division by zero", [] { g_zero = 10 / g_zero; }, EXCEPTION_INT_DIVIDE_BY_ZERO},
      // The fault lies beneath kernel32's frames, as one in an installer callback would.
      {"fault under a system call", [] { EnumSystemLocalesW(fault_in_callback, LCID_INSTALLED); }, EXCEPTION_ACCESS_VIOLATION},
  };
  for (const auto& c : cases) {
    try {
      prq::run_guarded([&] { c.fault(); });
      ADD_FAILURE() << c.name << ": no exception";
    } catch (const prq::CSehException& e) {
      EXPECT_EQ(e.code(), c.code) << c.name;
    }
  }
  // The system library that was unwound still works, and so does the guard.
  g_locales = 0;
  EXPECT_TRUE(EnumSystemLocalesW(count_locales, LCID_INSTALLED));
  EXPECT_GT(g_locales, 0);
  EXPECT_THROW(prq::run_guarded([] { write_through_null(); }), prq::CSehException);
}

TEST(FaultGuard, OrdinaryCallsAndCppExceptionsPassThrough) {
  int value = 0;
  prq::run_guarded([&] { value = 42; });
  EXPECT_EQ(value, 42);
  EXPECT_THROW(prq::run_guarded([] { throw std::runtime_error("ours"); }), std::runtime_error);
  // A guard left by an exception does not stay installed for a later one.
  EXPECT_THROW(prq::run_guarded([] { write_through_null(); }), prq::CSehException);
}

TEST(FaultGuard, NestedGuardsCatchAtTheInnermost) {
  bool inner_caught = false;
  prq::run_guarded([&] {
    try {
      prq::run_guarded([] { write_through_null(); });
    } catch (const prq::CSehException&) {
      inner_caught = true;
    }
  });
  EXPECT_TRUE(inner_caught);
}

}  // namespace

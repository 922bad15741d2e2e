/*
 * Checks the error handling shared by the launcher's steps: a failing check leaves the running
 * step at once, the enclosing scope returns the code and sets the result, and the error record
 * keeps the first failure. Scopes may nest, with an outer step passing on the inner code through
 * its own check.
 */
#include "launcher/recovery.h"

#include <gtest/gtest.h>

#include "launcher/result_codes.h"

namespace {

// Counts destructor runs through a pointer, so the count outlives the object.
struct counted {
  int* destroyed;
  ~counted() { ++*destroyed; }
};

TEST(RecoveryTest, FirstErrorStaysAndEachScopeSetsItsResult) {
  error_record errors;
  std::int32_t result_code = 0;
  int destroyed = 0;
  std::int32_t outer = run_recovery_scope(result_code, 0, [&] {
    std::int32_t inner = run_recovery_scope(result_code, result::engine_typelib, [&] {
      counted c{&destroyed};
      errors.check_result(0, 10);
      errors.check_result(0x80070002, 516);
      ADD_FAILURE() << "check_result must not return for a failure";
    });
    EXPECT_EQ(inner, std::int32_t(0x80070002));
    EXPECT_EQ(result_code, result::engine_typelib);
    // The inner scope has already stopped the unwinding, so its code must be checked again to end
    // the outer step. This second failure at 250 does not replace the recorded 516.
    errors.check_result(inner, 250);
  });
  EXPECT_EQ(outer, std::int32_t(0x80070002));
  EXPECT_EQ(errors.first_error_code, std::int32_t(0x80070002));
  EXPECT_EQ(errors.first_error_line, 516) << "the first failure's position is kept";
  EXPECT_EQ(destroyed, 1) << "objects between the failure and the scope are destroyed";
}

TEST(RecoveryTest, FailNeverReturnsAndKeepsTheFirstError) {
  error_record errors;
  std::int32_t result_code = 0;
  EXPECT_EQ(run_recovery_scope(result_code, result::relaunch, [&] { errors.fail(failure::disk_space, 7); }),
            failure::disk_space);
  EXPECT_EQ(result_code, result::relaunch);
  EXPECT_EQ(run_recovery_scope(result_code, 0, [&] { errors.fail(0, 9); }), failure::unexpected)
      << "a 0 still fails";
  EXPECT_EQ(errors.first_error_code, failure::disk_space);
  EXPECT_EQ(errors.first_error_line, 7);
  // The first record already held disk_space, so only an empty one can show that a 0 is stored as
  // unexpected.
  error_record fresh;
  run_recovery_scope(result_code, 0, [&] { fresh.fail(0, 11); });
  EXPECT_EQ(fresh.first_error_code, failure::unexpected);
  EXPECT_EQ(fresh.first_error_line, 11);
}

TEST(RecoveryTest, PositiveCodesUnwindToo) {
  error_record errors;
  std::int32_t result_code = 0;
  // 1 is S_FALSE, which SUCCEEDED would accept; here any nonzero code tried, positive or negative,
  // ends the step.
  EXPECT_EQ(run_recovery_scope(result_code, 0, [&] { errors.check_result(1, 1); }), 1);
  EXPECT_EQ(run_recovery_scope(result_code, 0, [&] {}), 0);
  // A Win32 code gets the 0x8007 prefix, 5 becoming 0x80070005, while a negative code is returned
  // unchanged.
  EXPECT_EQ(failure::from_win32(5), std::int32_t(0x80070005));
  EXPECT_EQ(failure::from_win32(-5003), -5003);
}

}  // namespace

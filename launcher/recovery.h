// The error-unwinding model of the run: check_result records the first
// failure with its source position and unwinds to the innermost recovery
// scope, which sets its stage's result code and hands the code outward;
// fail does the same where the code already knows it has failed.
// Unwinding is a C++ exception, so destructors of everything in between run.
#pragma once
#include <cstdint>

#include "launcher/result_codes.h"

// Thrown by check_result only; caught by recovery scopes only.
struct unwind_to_recovery_point {
  std::int32_t code;
};

class error_record {
 public:
  // Returns for 0; otherwise records the first failure and unwinds.
  void check_result(std::int32_t code, int line) {
    if (code != 0) fail(code, line);
  }
  // Never returns: records code (when it is the first failure) and unwinds.
  // A 0 stands for a failure without a code of its own: failure::unexpected.
  [[noreturn]] void fail(std::int32_t code, int line) {
    if (code == 0) code = failure::unexpected;
    if (first_error_code == 0) {
      first_error_code = code;
      first_error_line = line;
    }
    throw unwind_to_recovery_point{code};
  }

  std::int32_t first_error_code = 0;
  int first_error_line = 0;
};

// Runs body as a recovery scope: an unwinding inside it stops here, sets
// result_code to scope_result (unless 0) and returns the failure's code;
// a body that completes returns 0.
template <class Body>
std::int32_t run_recovery_scope(std::int32_t& result_code, std::int32_t scope_result, Body&& body) {
  try {
    body();
    return 0;
  } catch (const unwind_to_recovery_point& u) {
    if (scope_result != 0) result_code = scope_result;
    return u.code;
  }
}

// The shell-launch seam.
#include "prerequisites/shell_launch.h"

namespace prq {
namespace {
// Null selects the real ShellExecuteExW. A test puts back the pointer that the setter returned, so
// nested replacements unwind in order.
shell_execute_fn g_replacement = nullptr;
}  // namespace

BOOL shell_execute(SHELLEXECUTEINFOW* info) { return g_replacement ? g_replacement(info) : ShellExecuteExW(info); }

shell_execute_fn set_shell_execute_for_testing(shell_execute_fn fn) {
  shell_execute_fn old = g_replacement;
  g_replacement = fn;
  return old;
}

}  // namespace prq

// ShellExecuteExW behind a seam: the prerequisite programs and the elevated
// restart start through it, and unit tests replace it to see the call that
// would ask for elevation.
#pragma once
#include <windows.h>
#include <shellapi.h>

namespace prq {

// ShellExecuteExW, or the replacement a test installed.
BOOL shell_execute(SHELLEXECUTEINFOW* info);

// Installs a replacement (null restores the real call); returns the previous.
typedef BOOL (*shell_execute_fn)(SHELLEXECUTEINFOW* info);
shell_execute_fn set_shell_execute_for_testing(shell_execute_fn fn);

}  // namespace prq

// The package tool's commands. Each command lives in its own file and
// registers itself with a static `lkpack::command_registration`.
#pragma once
#include <string>
#include <vector>

namespace lkpack {

// Returns the process exit code; prints its own errors to stderr.
typedef int (*command_fn)(const std::vector<std::string>& args);

struct command_registration {
  command_registration(const char* name, const char* usage, command_fn fn);
};

}  // namespace lkpack

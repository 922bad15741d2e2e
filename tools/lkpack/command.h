// The package tool's commands. Each command lives in its own file and
// registers itself with a static `lkpack::command_registration`: its name,
// its arguments and options (which give its --help and its argument errors)
// and the function that runs it.
#pragma once
#include <string>
#include <vector>

#include "tools/lkpack/arguments.h"

namespace lkpack {

// Runs a command whose arguments the shared parser has checked; returns the
// process exit code (0 done, 1 failed) and prints its own errors to stderr.
// A bad argument value found later is thrown as usage_error (exit 2).
typedef int (*command_main)(const parsed_args& args);

// The older form: the raw arguments after the command name, with a free
// usage text; the command checks them itself (2 for bad arguments).
typedef int (*command_fn)(const std::vector<std::string>& args);

struct command_registration {
  command_registration(const command_syntax& syntax, command_main fn);
  command_registration(const char* name, const char* usage, command_fn fn);
};

}  // namespace lkpack

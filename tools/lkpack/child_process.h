// Running another program from the package tool (osslsigncode): its
// arguments are passed as they are, never through a shell, so a path with
// blanks or quotes stays one argument. Portable C++ with one POSIX and one
// Windows C-runtime form.
#pragma once
#include <string>
#include <vector>

namespace lkpack {

struct child_result {
  bool started = false;  // false: the program could not be run at all
  int exit_code = -1;
  std::string output;    // its standard output and error (POSIX; empty on Windows, where they pass through)
};

// Runs argv[0] (found on the PATH) with the other words as its arguments and
// writes `input` to its standard input, which is then closed. A secret sent
// this way never appears in a command line that other users can list.
child_result run_child(const std::vector<std::string>& argv, const std::string& input);

}  // namespace lkpack

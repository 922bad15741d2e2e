// The package tool's argument parser, shared by every command: positional
// arguments and --options described once per command, which also gives the
// command's help text. Portable C++, no file system.
#pragma once
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace lkpack {

struct option_syntax {
  std::string name;         // with its dashes: "--engine"
  std::string value;        // the value's placeholder ("FILE"); empty for a switch
  std::string help;         // one or more sentences
  bool repeatable = false;  // may be given more than once
};

struct command_syntax {
  std::string name;                     // "build-package"
  std::string brief;                    // one line for the tool's list of commands
  std::vector<std::string> positional;  // placeholders, in order: "DESCRIPTION", "OUTPUT"
  std::size_t optional_positional = 0;  // how many of the last placeholders may be left out
  std::string summary;                  // what the command does, a paragraph
  std::vector<option_syntax> options;
};

// A bad command line: the message is one line that names the argument.
class usage_error : public std::runtime_error {
 public:
  explicit usage_error(const std::string& message) : std::runtime_error(message) {}
};

class parsed_args {
 public:
  std::vector<std::string> positional;
  bool help = false;  // --help or -h was given: nothing else was checked

  bool has(const std::string& option) const { return values_.count(option) != 0; }
  // The last value given for the option, or `fallback` when it was not given.
  std::string get(const std::string& option, const std::string& fallback = std::string()) const;
  // Every value given, in order (empty when the option was not given).
  std::vector<std::string> all(const std::string& option) const;
  // Every option with its value in the order given on the command line.
  const std::vector<std::pair<std::string, std::string>>& in_order() const { return order_; }
  void add(const std::string& option, const std::string& value) {
    values_[option].push_back(value);
    order_.push_back({option, value});
  }

 private:
  std::map<std::string, std::vector<std::string>> values_;
  std::vector<std::pair<std::string, std::string>> order_;
};

// Checks `args` (the words after the command's name) against `syntax`. An
// option's value follows as the next word or after '=' ("--engine=x"); "--"
// ends the options. Throws usage_error for an unknown option, a missing or
// unexpected value, a switch or single option given twice, or a wrong number
// of positional arguments; --help anywhere skips those checks.
parsed_args parse_arguments(const command_syntax& syntax, const std::vector<std::string>& args);

// The command's help: usage line, summary, and every option with its help,
// wrapped to 79 columns.
std::string command_help(const command_syntax& syntax);

// "lkpack NAME POSITIONAL... [options]".
std::string usage_line(const command_syntax& syntax);

}  // namespace lkpack

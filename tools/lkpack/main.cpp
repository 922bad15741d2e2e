// lkpack: the package tool of setup authors and support staff. Dispatches to
// the commands that registered themselves, answers --help for the tool and
// for each command, and turns argument errors into exit code 2.
#include <cstdio>
#include <exception>
#include <map>
#include <string>

#include "tools/lkpack/command.h"

namespace lkpack {
namespace {

// Keeps a table of commands by name and runs the one named on the command line. The registration
// constructors fill the table during static initialisation, before main() looks anything up. An
// entry has either fn, run on arguments parsed from its syntax, or raw, run on the unparsed
// arguments; a set raw decides for the older form. run_command() is the one place where help,
// exceptions and exit codes of both forms meet.
struct entry {
  command_syntax syntax;          // name and summary for every command
  command_main fn = nullptr;  // commands described by their syntax
  std::string usage;          // the older form's free text
  command_fn raw = nullptr;
};

std::map<std::string, entry>& registry() {
  // A local static is built on first use, so registrations in other source files find it ready
  // whatever order their constructors run in.
  static std::map<std::string, entry> r;
  return r;
}

std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

std::string tool_help() {
  std::string out =
      "usage: lkpack COMMAND [arguments]\n"
      "       lkpack COMMAND --help   (every argument and option of a command)\n\n"
      "Builds setup packages and single-file launchers, checks and signs them, and decodes\n"
      "the launcher's trace files.\n\ncommands:\n";
  for (const auto& c : registry()) {
    std::string line = "  " + c.first;
    // Briefs start at column 18: "  verify" is 8 characters and gets 10 blanks. A name that
    // reaches the column still gets one.
    line += std::string(line.size() < 18 ? 18 - line.size() : 1, ' ');
    out += line + (c.second.raw ? first_line(c.second.usage) : c.second.syntax.brief) + "\n";
  }
  out += "\nExit codes: 0 done, 1 the work failed (no output is left half-written), 2 bad arguments.\n";
  return out;
}

int run_command(entry& e, const std::vector<std::string>& args) {
  const std::string& name = e.syntax.name;
  try {
    if (e.raw) {
      // Answered here only when it is the sole argument; in any other position it goes to the
      // command itself.
      if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::printf("usage: lkpack %s %s\n", name.c_str(), e.usage.c_str());
        return 0;
      }
      return e.raw(args);
    }
    parsed_args parsed = parse_arguments(e.syntax, args);
    if (parsed.help) {
      std::fputs(command_help(e.syntax).c_str(), stdout);
      return 0;
    }
    return e.fn(parsed);
  } catch (const usage_error& u) {
    // Handlers are tried in order, so this one must stay above the general one to keep bad
    // arguments at exit code 2.
    std::fprintf(stderr, "lkpack %s: %s (see lkpack %s --help)\n", name.c_str(), u.what(), name.c_str());
    return 2;
  } catch (const std::exception& x) {
    std::fprintf(stderr, "lkpack %s: %s\n", name.c_str(), x.what());
    return 1;
  }
}

}  // namespace

command_registration::command_registration(const command_syntax& syntax, command_main fn) {
  // Creates the entry, or reuses it if the name is already registered, in which case the later
  // registration overwrites the fields it sets.
  entry& e = registry()[syntax.name];
  e.syntax = syntax;
  e.fn = fn;
}

command_registration::command_registration(const char* name, const char* usage, command_fn fn) {
  entry& e = registry()[name];
  e.syntax.name = name;
  e.usage = usage;
  e.raw = fn;
}

}  // namespace lkpack

int main(int argc, char** argv) {
  auto& r = lkpack::registry();
  const std::string first = argc > 1 ? argv[1] : "";
  if (first == "--help" || first == "-h" || (first == "help" && argc == 2)) {
    std::fputs(lkpack::tool_help().c_str(), stdout);
    return 0;
  }
  if (first.empty()) {
    std::fputs(lkpack::tool_help().c_str(), stderr);
    return 2;
  }
  const bool help = first == "help";
  // A lone "help" has already returned above, so argv[2] exists here.
  const std::string name = help ? argv[2] : first;
  // Must come before r[name], which would insert an empty entry with no function to call.
  if (!r.count(name)) {
    std::fprintf(stderr, "lkpack: unknown command '%s' (see lkpack --help)\n", name.c_str());
    return 2;
  }
  if (help) return lkpack::run_command(r[name], {"--help"});
  return lkpack::run_command(r[name], std::vector<std::string>(argv + 2, argv + argc));
}

// lkpack: the package tool of setup authors and support staff. Dispatches to
// the commands that registered themselves.
#include <cstdio>
#include <cstring>
#include <map>

#include "tools/lkpack/command.h"

namespace lkpack {
namespace {
struct entry {
  const char* usage;
  command_fn fn;
};
std::map<std::string, entry>& registry() {
  static std::map<std::string, entry> r;
  return r;
}
}  // namespace

command_registration::command_registration(const char* name, const char* usage, command_fn fn) {
  registry()[name] = {usage, fn};
}

}  // namespace lkpack

int main(int argc, char** argv) {
  auto& r = lkpack::registry();
  if (argc < 2 || r.find(argv[1]) == r.end()) {
    std::fprintf(stderr, "usage: lkpack <command> [arguments]\ncommands:\n");
    for (const auto& c : r) std::fprintf(stderr, "  %s %s\n", c.first.c_str(), c.second.usage);
    return 2;
  }
  std::vector<std::string> args(argv + 2, argv + argc);
  return r[argv[1]].fn(args);
}

// lkpack verify: reads a single-file launcher as the launcher will and says
// what it would do with it: packaged or not, the entries it would extract,
// the entries its extractor refuses, and whether a signature is attached.
#include <cstdio>

#include "tools/lkpack/command.h"
#include "tools/lkpack/launcher_check.h"

namespace lkpack {
namespace {

namespace fs = std::filesystem;

// Declares the verify command and turns what the launcher check finds into messages and an exit
// code. The registration at the end ties the syntax to run(), which the dispatcher calls with
// arguments already parsed. run() stops at once if the file cannot be read as an executable;
// otherwise it prints the whole report to stdout first, then tests the findings one by one, each
// failure adding a line on stderr.
const command_syntax syntax = {
    "verify",
      "reads a launcher as it reads itself: packaged, payload entries, signature",
    {"SETUP_EXE"},
    0,
    "Reads a launcher the way it reads itself when it starts. Prints the file's size and where its "
    "executable image ends; whether it counts as packaged (more than 51200 bytes follow the image); "
    "for a packaged launcher every payload entry with its size and stored path, marking compressed "
    "entries and data cabinets that stay in the package; and whether an Authenticode signature is "
    "attached after the payload. Exits with 1 when the file is not an executable, when its extractor "
    "would refuse the payload (a table cut short, an entry that would leave the destination folder, "
    "data past the end of the file), when a payload is appended that the launcher would not count as "
    "packaged, or when a signature does not follow the payload; else 0.",
    {},
};

int run(const parsed_args& args) {
  const std::string& name = args.positional[0];
  launcher_check c;
  std::string error;
  if (!check_launcher(fs::u8path(name), &c, &error)) {
    std::fprintf(stderr, "lkpack verify: %s\n", error.c_str());
    return 1;
  }
  std::fputs(describe(c, name).c_str(), stdout);
  // Flushed before anything goes to stderr, so that the report precedes the complaints when both
  // streams end in the same place.
  std::fflush(stdout);
  // The tests below do not exclude one another: a file can fail more than one, and any failure
  // makes the result 1.
  int rc = 0;
  if (c.packaged && !c.has_table) {
    std::fprintf(stderr, "lkpack verify: %s: the launcher's extractor refuses this payload\n", name.c_str());
    rc = 1;
  }
  // What remains once the signature is set aside. With 300 bytes after the image and no signature
  // this is 300 and is reported below; with 1000 bytes of which 996 are the signature it is 4,
  // which the limit of 8 lets pass.
  const std::uint64_t after = c.file_size - c.image_end - (c.is_signed() ? c.certificate_size : 0);
  if (!c.packaged && after > 8) {
    std::fprintf(stderr, "lkpack verify: %s: %llu bytes follow the image, too few for the launcher to count as packaged\n",
                 name.c_str(), static_cast<unsigned long long>(after));
    rc = 1;
  }
  if (c.is_signed() && !c.certificate_in_place()) {
    std::fprintf(stderr, "lkpack verify: %s: the signature does not follow the payload\n", name.c_str());
    rc = 1;
  }
  return rc;
}

// Built before main() runs. It must stay below syntax: objects in one source file are constructed
// in order, and the constructor reads it.
const command_registration registered(syntax, run);

}  // namespace
}  // namespace lkpack

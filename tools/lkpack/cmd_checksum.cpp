// lkpack checksum: the digests a .prq file's CheckSum attribute takes, for
// setup authors who publish a prerequisite for download.
#include <cstdio>

#include "tools/lkpack/command.h"
#include "tools/lkpack/file_digests.h"

namespace lkpack {
namespace {

command_syntax make_spec() {
  return {
      "checksum",
      "the MD5 and SHA-256 digests of a file, for a .prq CheckSum",
      {"FILE"},
      0,
      "Prints the MD5 and SHA-256 digests of FILE. Either goes into the CheckSum attribute of a .prq "
      "file's <file> element: the launcher checks a 32-digit one as MD5 and a 64-digit one as SHA-256 "
      "before it runs a downloaded file.",
      {},
  };
}

int run(const parsed_args& args) {
  int status = 0;
  for (const std::string& path : args.positional) {
    file_digests d;
    std::string error;
    if (!digest_file(path, &d, &error)) {
      std::fprintf(stderr, "lkpack checksum: %s\n", error.c_str());
      status = 1;
      continue;
    }
    std::printf("%s\n  MD5     %s\n  SHA-256 %s\n", path.c_str(), d.md5.c_str(), d.sha256.c_str());
  }
  return status;
}

const command_registration registered(make_spec(), run);

}  // namespace
}  // namespace lkpack

// lkpack sign: attaches an Authenticode signature to a launcher whose
// payload is already appended, with osslsigncode and the author's
// certificate and key.
#include <cstdio>

#include "tools/lkpack/atomic_output.h"
#include "tools/lkpack/command.h"
#include "tools/lkpack/launcher_check.h"
#include "tools/lkpack/signing.h"

namespace lkpack {
namespace {

namespace fs = std::filesystem;

// Checks a launcher, has sign_launcher write the signed form to a temporary file, and commits that
// file over the target. The signing options are read first and the launcher is checked before any
// output is prepared, so an unusable input ends the command early.
command_syntax make_spec() {
  command_syntax s = {
      "sign",
      "signs a launcher with osslsigncode after its payload is appended",
      {"SETUP_EXE", "OUTPUT"},
      1,
      "Signs SETUP_EXE (a launcher, usually a single-file one made by lkpack payload) with osslsigncode "
      "and writes the signed file to OUTPUT, or replaces SETUP_EXE when no OUTPUT is given. Sign after the "
      "payload is appended: the signature then covers the payload, and a changed byte breaks it. The "
      "launcher is checked first as lkpack verify checks it; a payload its extractor refuses is not "
      "signed. A file that is already signed gets the new signature in place of the old one.",
      signing_options(),
  };
  return s;
}

int run(const parsed_args& args) {
  const signing_request request = signing_from(args);
  const fs::path input = fs::u8path(args.positional[0]);
  // Without OUTPUT the target is the input itself. This works because signing reads the input and
  // writes to a separate temporary file.
  const fs::path target = args.positional.size() > 1 ? fs::u8path(args.positional[1]) : input;
  launcher_check c;
  std::string error;
  if (!check_launcher(input, &c, &error)) {
    std::fprintf(stderr, "lkpack sign: %s\n", error.c_str());
    return 1;
  }
  // A launcher that does not count as packaged passes this test and can be signed as it is.
  if (c.packaged && !c.has_table) {
    std::fprintf(stderr, "lkpack sign: %s: the launcher's extractor refuses its payload: %s\n",
                 input.u8string().c_str(), c.refusal.c_str());
    return 1;
  }
  output_file out(target);
  // The || makes commit run only after signing succeeded; either failure leaves its message in
  // error.
  if (!sign_launcher(request, input, out.temporary(), &error) || !out.commit(&error)) {
    std::fprintf(stderr, "lkpack sign: %s\n", error.c_str());
    return 1;
  }
  std::printf("%s: signed\n", target.u8string().c_str());
  return 0;
}

const command_registration registered(make_spec(), run);

}  // namespace
}  // namespace lkpack

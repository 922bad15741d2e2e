// osslsigncode's command line for a launcher, and the check of its result.
#include "tools/lkpack/signing.h"

#include <cstdlib>

#include "tools/lkpack/child_process.h"
#include "tools/lkpack/launcher_check.h"

namespace lkpack {

namespace fs = std::filesystem;

std::vector<option_syntax> signing_options() {
  return {
      {"--cert", "FILE", "The signing certificate (with its chain), PEM or DER, for osslsigncode's -certs."},
      {"--key", "FILE", "The certificate's private key, PEM or DER, for osslsigncode's -key."},
      {"--pkcs12", "FILE", "A PKCS#12 (.pfx) file holding certificate and key, instead of --cert and --key."},
      {"--password-file", "FILE",
       "A file (readable by you alone) whose first line is the key's password; osslsigncode reads it itself."},
      {"--password-env", "NAME",
       "An environment variable holding the key's password; lkpack hands it to osslsigncode on its standard "
       "input. The password never appears on a command line."},
      {"--description", "TEXT", "The program's description in the signature (Windows shows it when it asks "
                                "for elevation)."},
      {"--url", "URL", "The publisher's web address in the signature."},
      {"--osslsigncode", "PROGRAM", "The osslsigncode program to run (default: osslsigncode on the PATH)."},
  };
}

// Walks the table of signing_options, so an option added there is recognised here too; even
// --osslsigncode alone counts as a signing option.
bool has_signing_options(const parsed_args& args) {
  for (const option_syntax& o : signing_options())
    if (args.has(o.name)) return true;
  return false;
}

signing_request signing_from(const parsed_args& args) {
  signing_request r;
  r.certificate = args.get("--cert");
  r.key = args.get("--key");
  r.pkcs12 = args.get("--pkcs12");
  r.password_file = args.get("--password-file");
  r.password_env = args.get("--password-env");
  r.description = args.get("--description");
  r.url = args.get("--url");
  // The signer's current value goes in as the fallback, which keeps the default program name when
  // the option is absent.
  r.signer = args.get("--osslsigncode", r.signer);
  // An option counts as given here only when its text is not empty. Once this check has passed, a
  // PKCS#12 file excludes both other names, so the next two checks concern the key pair alone. A
  // lone --key ends in the first of them, a lone --cert in the second.
  if (!r.pkcs12.empty() && (!r.certificate.empty() || !r.key.empty()))
    throw usage_error("option '--pkcs12' replaces '--cert' and '--key'; give one or the other");
  if (r.pkcs12.empty() && r.certificate.empty()) throw usage_error("signing needs '--cert' and '--key', or '--pkcs12'");
  if (r.pkcs12.empty() && r.key.empty()) throw usage_error("option '--cert' needs '--key'");
  if (!r.password_file.empty() && !r.password_env.empty())
    throw usage_error("options '--password-file' and '--password-env' exclude each other");
  return r;
}

// Builds the argument list, runs the signer once and then inspects the file it wrote. The request
// should have passed signing_from: here a PKCS#12 file silently wins over a key pair, and a
// password file over an environment variable.
bool sign_launcher(const signing_request& r, const fs::path& input, const fs::path& output, std::string* error) {
  std::vector<std::string> argv = {r.signer, "sign"};
  if (!r.pkcs12.empty()) argv.insert(argv.end(), {"-pkcs12", r.pkcs12});
  else argv.insert(argv.end(), {"-certs", r.certificate, "-key", r.key});
  // Stays empty unless the password comes from the environment; it is handed to the child as its
  // input.
  std::string secret;
  if (!r.password_file.empty()) {
    argv.insert(argv.end(), {"-readpass", r.password_file});
  } else if (!r.password_env.empty()) {
    const char* value = std::getenv(r.password_env.c_str());
    // Only an unset variable is an error. One that is set but empty goes through as an empty first
    // line.
    if (!value) {
      *error = "the environment variable " + r.password_env + " is not set";
      return false;
    }
    // The line feed ends the password, since the signer takes a line from its input; the "-" after
    // -readpass points it there.
    secret = std::string(value) + "\n";
    argv.insert(argv.end(), {"-readpass", "-"});
  }
  argv.insert(argv.end(), {"-h", "sha256"});
  if (!r.description.empty()) argv.insert(argv.end(), {"-n", r.description});
  if (!r.url.empty()) argv.insert(argv.end(), {"-i", r.url});
  argv.insert(argv.end(), {"-in", input.u8string(), "-out", output.u8string()});

  const child_result run = run_child(argv, secret);
  // A program that never started has no exit code worth reading, so this case comes first and gets
  // its own message.
  if (!run.started) {
    *error = "cannot run " + r.signer + " (is osslsigncode installed? --osslsigncode names it)";
    return false;
  }
  if (run.exit_code != 0) {
    // The signer's output is quoted in the message without its trailing line ends; when nothing
    // remains, the colon is left out as well.
    std::string said = run.output;
    while (!said.empty() && (said.back() == '\n' || said.back() == '\r')) said.pop_back();
    *error = r.signer + " failed (exit code " + std::to_string(run.exit_code) + ")" + (said.empty() ? "" : ":\n" + said);
    return false;
  }
  // An exit code of 0 is not taken as proof. The output is read back, and it must both be signed
  // and have its certificate in the expected place. When check_launcher itself fails, the reason
  // in *error is the one it was given to fill.
  launcher_check c;
  if (!check_launcher(output, &c, error)) return false;
  if (!c.is_signed() || !c.certificate_in_place()) {
    *error = r.signer + " wrote no signature after the payload";
    return false;
  }
  return true;
}

}  // namespace lkpack

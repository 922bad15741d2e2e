// Authenticode signing of a launcher with osslsigncode, after its payload is
// appended, so that the signature covers the payload. The key's password is
// read by osslsigncode from a file or from its standard input (fed from an
// environment variable), never from a command line that other users can see.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "tools/lkpack/arguments.h"

namespace lkpack {

struct signing_request {
  std::string certificate, key;  // PEM or DER files
  std::string pkcs12;            // or one PKCS#12 file holding both
  std::string password_file;     // a file whose first line is the key's password
  std::string password_env;      // or the name of an environment variable holding it
  std::string description, url;  // shown by Windows for the signed program
  std::string signer = "osslsigncode";
};

// The options that describe a signing, shared by `sign` and `payload --sign`.
std::vector<option_syntax> signing_options();

// The request the options give. Throws usage_error when they name no key,
// both a key pair and a PKCS#12 file, or two password sources.
signing_request signing_from(const parsed_args& args);

// True when any signing option was given (payload needs --sign with them).
bool has_signing_options(const parsed_args& args);

// Signs `input` into `output` (a new file) and checks that the result
// carries its signature after the payload; false with the reason in *error
// (osslsigncode's own words included). `output` may be left behind on
// failure: callers pass a temporary name.
bool sign_launcher(const signing_request& request, const std::filesystem::path& input,
                   const std::filesystem::path& output, std::string* error);

}  // namespace lkpack

// lkpack trace-decode: turns a launcher's scrambled trace file back into its
// text: the header and one line per entry. A damaged file still shows every
// complete record before the damage, then the command fails naming its offset.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "reporting/trace_format.h"
#include "tools/lkpack/atomic_output.h"
#include "tools/lkpack/command.h"
#include "tools/lkpack/trace_text.h"

namespace lkpack {
namespace {

using lk::trace_format::read_status;

// Decodes a whole trace file in memory, record by record, and either prints each record, prints
// the joined text as lines, or writes the joined text to a file. The reader's last status is kept
// until the end: what was decoded goes out first, and only then does the status decide the exit
// code.
struct options {
  std::string file;
  std::string output;  // exact bytes go here instead of text to stdout
  bool records = false;
  bool cp1252 = false;
};

const command_syntax syntax = {
    "trace-decode",
      "decodes a launcher's trace file",
    {"TRACE"},
    0,
    "Decodes a trace file the launcher wrote (setuptrace<pid>.bin on the desktop, or the file "
    "HKCU\\LKlogit's FileNamePath names): prints its header and one line per traced entry "
    "(Category|SubCategory|Details). A damaged file still shows every complete record before the "
    "damage; the command then fails, naming the offset.",
    {
        {"--records", "", "One line per record instead: its offset, its length and its text with control "
                          "characters escaped, for a damaged or interleaved trace."},
        {"--cp1252", "", "Convert the text from Windows-1252 (a Western system's ANSI code page) to UTF-8."},
        {"--output", "FILE", "Write the exact bytes that were traced to FILE instead of text to standard output."},
    },
};

int trace_decode(const parsed_args& args) {
  options o;
  o.file = args.positional[0];
  o.output = args.get("--output");
  o.records = args.has("--records");
  o.cp1252 = args.has("--cp1252");
  std::ifstream in(o.file, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "lkpack trace-decode: cannot read %s\n", o.file.c_str());
    return 1;
  }
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  lk::trace_format::record_reader reader(bytes.data(), bytes.size());
  lk::trace_format::record r;
  read_status status;
  std::string text;
  // The loop ends at the first status other than ok, which may be the regular end, a truncated
  // record or a corrupt one.
  while ((status = reader.next(r)) == read_status::ok) {
    if (o.cp1252) r.payload = from_cp1252(r.payload);
    if (o.records) std::fputs(describe(r).c_str(), stdout);
    else text += r.payload;
  }
  // Written whatever status ended the loop, so a damaged trace still yields its complete records.
  if (!o.output.empty()) {
    output_file file(std::filesystem::u8path(o.output));
    std::ofstream out(file.temporary(), std::ios::binary);
    out.write(text.data(), std::streamsize(text.size()));
    // Closing flushes the rest, so the test below also sees a write that fails only then.
    out.close();
    std::string error;
    if (!out || !file.commit(&error)) {
      std::fprintf(stderr, "lkpack trace-decode: cannot write %s\n", o.output.c_str());
      return 1;
    }
  } else if (!o.records) {
    std::string lines = as_lines(text);
    std::fwrite(lines.data(), 1, lines.size(), stdout);
  }
  // Brings the decoded text out before the damage message, which goes to a different stream.
  std::fflush(stdout);
  if (status == read_status::end) return 0;
  std::fprintf(stderr, "lkpack trace-decode: %s: %s trace file: %s\n", o.file.c_str(),
               status == read_status::truncated ? "truncated" : "corrupt", reader.error().c_str());
  return 1;
}

// Ties the syntax to trace_decode; the command is reached through this object only.
const command_registration registration(syntax, trace_decode);

}  // namespace
}  // namespace lkpack

// lkpack trace-decode: turns a launcher's scrambled trace file back into its
// text: the header and one line per entry. A damaged file still shows every
// complete record before the damage, then the command fails naming its offset.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "reporting/trace_format.h"
#include "tools/lkpack/command.h"
#include "tools/lkpack/trace_text.h"

namespace lkpack {
namespace {

using lk::trace_format::read_status;

struct options {
  std::string file;
  std::string output;  // exact bytes go here instead of text to stdout
  bool records = false;
  bool cp1252 = false;
};

bool parse(const std::vector<std::string>& args, options& o) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--records") o.records = true;
    else if (a == "--cp1252") o.cp1252 = true;
    else if (a == "--output" && i + 1 < args.size()) o.output = args[++i];
    else if (!a.empty() && a[0] != '-' && o.file.empty()) o.file = a;
    else return false;
  }
  return !o.file.empty();
}

int trace_decode(const std::vector<std::string>& args) {
  options o;
  if (!parse(args, o)) {
    std::fprintf(stderr, "usage: lkpack trace-decode <trace file> [--records] [--cp1252] [--output <file>]\n");
    return 2;
  }
  std::ifstream in(o.file, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "lkpack trace-decode: cannot read %s\n", o.file.c_str());
    return 1;
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  lk::trace_format::record_reader reader(bytes.data(), bytes.size());
  lk::trace_format::record r;
  read_status status;
  std::string text;
  while ((status = reader.next(r)) == read_status::ok) {
    if (o.cp1252) r.payload = from_cp1252(r.payload);
    if (o.records) std::fputs(describe(r).c_str(), stdout);
    else text += r.payload;
  }
  if (!o.output.empty()) {
    std::ofstream out(o.output, std::ios::binary);
    out.write(text.data(), std::streamsize(text.size()));
    if (!out) {
      std::fprintf(stderr, "lkpack trace-decode: cannot write %s\n", o.output.c_str());
      return 1;
    }
  } else if (!o.records) {
    std::string lines = as_lines(text);
    std::fwrite(lines.data(), 1, lines.size(), stdout);
  }
  std::fflush(stdout);
  if (status == read_status::end) return 0;
  std::fprintf(stderr, "lkpack trace-decode: %s: %s trace file: %s\n", o.file.c_str(),
               status == read_status::truncated ? "truncated" : "corrupt", reader.error().c_str());
  return 1;
}

const command_registration registration("trace-decode", "<trace file> [--records] [--cp1252] [--output <file>]",
                                        trace_decode);

}  // namespace
}  // namespace lkpack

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

namespace lkpack {
namespace {

using lk::trace_format::read_status;

struct options {
  std::string file;
  std::string output;  // exact bytes go here instead of text to stdout
  bool records = false;
  bool cp1252 = false;
};

const command_spec spec = {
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

// Windows-1252 to UTF-8, for traces written on Western systems.
std::string from_cp1252(const std::string& in) {
  static const unsigned short high[32] = {0x20AC, 0x81,   0x201A, 0x192,  0x201E, 0x2026, 0x2020, 0x2021,
                                          0x2C6,  0x2030, 0x160,  0x2039, 0x152,  0x8D,   0x17D,  0x8F,
                                          0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                          0x2DC,  0x2122, 0x161,  0x203A, 0x153,  0x9D,   0x17E,  0x178};
  std::string out;
  for (unsigned char c : in) {
    unsigned u = c >= 0x80 && c < 0xA0 ? high[c - 0x80] : c;
    if (u < 0x80) {
      out += char(u);
    } else if (u < 0x800) {
      out += char(0xC0 | (u >> 6));
      out += char(0x80 | (u & 0x3F));
    } else {
      out += char(0xE0 | (u >> 12));
      out += char(0x80 | ((u >> 6) & 0x3F));
      out += char(0x80 | (u & 0x3F));
    }
  }
  return out;
}

// CR LF becomes the platform's own line end (stdout is in text mode).
std::string as_lines(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

// One record per line, with its offset and length and every control
// character escaped, for looking into a damaged or interleaved trace.
std::string describe(const lk::trace_format::record& r) {
  std::string line = std::to_string(r.offset) + "\t" + std::to_string(r.payload.size()) + "\t";
  for (unsigned char c : r.payload) {
    if (c == '\r') line += "\\r";
    else if (c == '\n') line += "\\n";
    else if (c == '\t') line += "\\t";
    else if (c == '\\') line += "\\\\";
    else if (c < 0x20 || c == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      line += hex;
    } else {
      line += char(c);
    }
  }
  return line + "\n";
}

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
    output_file file(std::filesystem::u8path(o.output));
    std::ofstream out(file.temporary(), std::ios::binary);
    out.write(text.data(), std::streamsize(text.size()));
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
  std::fflush(stdout);
  if (status == read_status::end) return 0;
  std::fprintf(stderr, "lkpack trace-decode: %s: %s trace file: %s\n", o.file.c_str(),
               status == read_status::truncated ? "truncated" : "corrupt", reader.error().c_str());
  return 1;
}

const command_registration registration(spec, trace_decode);

}  // namespace
}  // namespace lkpack

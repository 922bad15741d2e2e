// lkpack payload: appends the payload table (files with their stored names
// and paths) to a launcher, after its executable image, and can sign the
// result. The files are streamed into a temporary file that replaces OUTPUT
// only once it is complete and reads back as the launcher will read it.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/lkpack/atomic_output.h"
#include "tools/lkpack/command.h"
#include "tools/lkpack/launcher_check.h"
#include "tools/lkpack/payload_writer.h"
#include "tools/lkpack/progress.h"
#include "tools/lkpack/signing.h"

namespace lkpack {
namespace {

namespace fs = std::filesystem;

// Gathers the files named by --folder, --entry and --list into one vector of source_entry, holding
// names and sizes but no data, and checks the entries, the launcher and the total size before
// writing. write_launcher then streams the launcher's image, the entry count and each header with
// its data into a temporary file. With --sign that file is an intermediate one, from which
// sign_launcher makes the final temporary. The result goes through check_launcher again, and only
// then does commit put it in place of the target.
command_syntax make_spec() {
  command_syntax s = {
      "payload",
      "a single-file setup.exe: a launcher with a package appended (and signed)",
      {"LAUNCHER", "OUTPUT"},
      0,
      "Writes OUTPUT: the launcher LAUNCHER (setup.exe) with files appended after its executable image, "
      "a single-file setup that unpacks itself into its temporary folder when it starts. Put the package "
      "folder's files in a folder named Disk1 below the --folder: the launcher then runs the package "
      "from there. Files are stored in the order the options give them. A payload smaller than 51200 "
      "bytes is padded so that the launcher counts as packaged. OUTPUT is checked as lkpack verify "
      "checks it before it replaces an older file.",
      {
          {"--folder", "DIR",
           "Every file below DIR under its path relative to DIR. An SZDD-compressed file named *_ "
           "(made by mscompress) is stored under its compressed name and expanded to its original name.",
           true},
          {"--entry", "'SOURCE|STORED PATH[|STORED NAME[|THIRD]]'",
           "One file: SOURCE stored under STORED PATH (relative, backslashes or slashes); STORED NAME is "
           "the name its data is written under before expansion, THIRD a free text of at most 25 characters.",
           true},
          {"--list", "FILE", "One --entry per line of FILE (empty lines and lines starting with # are skipped).",
           true},
          {"--replace", "", "Drop data that already follows LAUNCHER's image (an old payload or a signature)."},
          {"--no-pad", "", "Do not pad a small payload (the launcher will then not count as packaged)."},
          {"--sign", "", "Sign OUTPUT after the payload is appended (see the signing options, as lkpack sign)."},
      },
  };
  // Taken from the shared list, so that the signing options match those of lkpack sign.
  for (const option_syntax& o : signing_options()) s.options.push_back(o);
  return s;
}

// An entry whose data is read from `source` when the payload is written.
struct source_entry {
  payload_entry names;  // data stays empty
  fs::path source;
  // Measured by probe when the entry is added; the header states this size, so copy_bytes later
  // insists on exactly that many bytes.
  std::uint64_t size = 0;
};

// Always returns false, so that a bool function can report and leave with one return statement.
bool fail(const std::string& message) {
  std::fprintf(stderr, "lkpack payload: %s\n", message.c_str());
  return false;
}

// The exit code of a command that failed for `message`.
int failed(const std::string& message) {
  fail(message);
  return 1;
}

// The size and the first bytes (enough to recognise SZDD data) of a file.
bool probe(const fs::path& p, std::uint64_t* size, std::vector<std::uint8_t>* head) {
  std::error_code ec;
  *size = fs::file_size(p, ec);
  // Opened as well as measured, because a file can have a size and still not be readable.
  std::ifstream f(p, std::ios::binary);
  if (ec || !f) return fail("cannot read " + p.u8string());
  head->resize(16);
  f.read(reinterpret_cast<char*>(head->data()), std::streamsize(head->size()));
  // A file shorter than 16 bytes sets the stream's fail state, but gcount still tells how much
  // arrived. An empty file gives an empty head and counts as success.
  head->resize(std::size_t(f.gcount()));
  return true;
}

std::u16string backslashed(std::u16string s) {
  std::replace(s.begin(), s.end(), u'/', u'\\');
  return s;
}

// Disk1\setup.ini gives setup.ini, a string without separators comes back whole, and one that ends
// in a separator gives an empty string.
std::u16string last_component(const std::u16string& s) {
  std::size_t cut = s.find_last_of(u"\\/");
  return cut == std::u16string::npos ? s : s.substr(cut + 1);
}

// One "SOURCE|STORED PATH[|STORED NAME[|THIRD]]" description.
bool add_entry_text(const std::string& text, std::vector<source_entry>* entries) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  // Cuts at every bar and keeps empty parts: a.txt|Disk1\a.txt||note gives four parts, the third
  // of them empty.
  for (std::size_t bar; (bar = text.find('|', from)) != std::string::npos; from = bar + 1)
    parts.push_back(text.substr(from, bar - from));
  parts.push_back(text.substr(from));
  if (parts.size() < 2 || parts.size() > 4 || parts[0].empty() || parts[1].empty())
    throw usage_error("bad --entry '" + text + "': expected 'SOURCE|STORED PATH[|STORED NAME[|THIRD]]'");
  source_entry e;
  e.source = fs::u8path(parts[0]);
  std::vector<std::uint8_t> head;
  if (!probe(e.source, &e.size, &head)) return false;
  e.names.stored_path = backslashed(utf8_to_utf16(parts[1]));
  // An explicit name wins. An empty third part falls through to the defaults, so THIRD can be
  // given without a STORED NAME. SZDD data keeps its source file name, because it is written under
  // that name before it is expanded; other data takes the last part of its stored path.
  if (parts.size() > 2 && !parts[2].empty()) e.names.stored_name = utf8_to_utf16(parts[2]);
  else if (is_szdd(head)) e.names.stored_name = utf8_to_utf16(e.source.filename().u8string());
  else e.names.stored_name = last_component(e.names.stored_path);
  if (parts.size() > 3) e.names.third = utf8_to_utf16(parts[3]);
  entries->push_back(e);
  return true;
}

bool add_list(const std::string& list, std::vector<source_entry>* entries) {
  std::ifstream f(fs::u8path(list));
  if (!f) return fail("cannot read " + list);
  for (std::string line; std::getline(f, line);) {
    // A list with CR LF line ends keeps the CR where the stream does not translate it, and it
    // would otherwise become part of the last field.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (!add_entry_text(line, entries)) return false;
  }
  return true;
}

bool add_folder(const std::string& folder, std::vector<source_entry>* entries) {
  const fs::path root = fs::u8path(folder);
  std::error_code ec;
  if (!fs::is_directory(root, ec)) return fail("not a folder: " + folder);
  std::vector<fs::path> files;
  // The loop also ends on a listing error, which is why ec is tested after it: otherwise a
  // half-listed folder would pass for a complete one.
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file()) files.push_back(it->path());
  if (ec) return fail("cannot list " + folder);
  // Directory iteration has no defined order; sorting gives the same folder the same payload order
  // each time.
  std::sort(files.begin(), files.end());
  for (const fs::path& p : files) {
    source_entry e;
    e.source = p;
    std::vector<std::uint8_t> head;
    if (!probe(p, &e.size, &head)) return false;
    const std::u16string rel = backslashed(utf8_to_utf16(p.lexically_relative(root).generic_u8string()));
    e.names.stored_name = last_component(rel);
    e.names.stored_path = rel;
    const std::u16string expanded = szdd_expanded_name(e.names.stored_name, head);
    if (!expanded.empty()) e.names.stored_path = rel.substr(0, rel.size() - e.names.stored_name.size()) + expanded;
    entries->push_back(e);
  }
  return true;
}

// Copies exactly `size` bytes of `from` (from its start) to `to`.
bool copy_bytes(const fs::path& from, std::uint64_t size, std::ofstream& to, progress& shown) {
  std::ifstream in(from, std::ios::binary);
  std::vector<char> buffer(1u << 20);
  // Works in pieces of at most 1 MiB, so memory use does not grow with the file: 2.5 MiB is copied
  // as 1, 1 and 0.5 MiB. A size of 0 copies nothing.
  for (std::uint64_t left = size; left > 0;) {
    const std::size_t piece = std::size_t(std::min<std::uint64_t>(left, buffer.size()));
    in.read(buffer.data(), std::streamsize(piece));
    // A short read means the file shrank or could not be opened. Going on would leave fewer bytes
    // than the header announced and shift everything after them.
    if (std::size_t(in.gcount()) != piece) return fail(from.u8string() + " changed while it was read");
    to.write(buffer.data(), std::streamsize(piece));
    left -= piece;
    shown.advance(piece);
  }
  return true;
}

// The launcher's image followed by the payload, written to `path`. A
// signature that followed the image is not copied, and the headers then no
// longer name it: they would point into the payload.
bool write_launcher(const fs::path& launcher, const launcher_check& in, const std::vector<source_entry>& entries,
                    bool pad, const fs::path& path, std::uint64_t* appended) {
  // Counts the image and the file data for the progress display; headers and padding are not part
  // of it.
  std::uint64_t total = in.image_end;
  for (const source_entry& e : entries) total += e.size;
  progress shown("payload", total);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return fail("cannot write " + path.u8string());
  if (!copy_bytes(launcher, in.image_end, out, shown)) return false;
  // Clears the eight-byte directory entry only if the signature lay behind the image, and so was
  // not copied, and the entry itself lies within the copied part.
  if (in.is_signed() && in.certificate_offset >= in.image_end && in.certificate_directory + 8 <= in.image_end) {
    const char none[8] = {0};
    out.seekp(std::streamoff(in.certificate_directory));
    out.write(none, sizeof none);
    // Back to the end, or the payload would overwrite the image right after the cleared entry.
    out.seekp(0, std::ios::end);
  }
  std::vector<std::uint8_t> bytes;
  // The count waits in the buffer and goes out together with the first entry's header.
  append_count(std::uint32_t(entries.size()), bytes);
  std::uint64_t written = 0;
  for (const source_entry& e : entries) {
    append_entry_header(e.names, e.size, bytes);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Counts what follows the image: the entry count, headers, data and later the padding.
    written += bytes.size() + e.size;
    bytes.clear();
    if (!copy_bytes(e.source, e.size, out, shown)) return false;
  }
  // Without entries the loop above never wrote the buffer, so the count of zero is still waiting
  // in it.
  if (entries.empty()) {
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    written += bytes.size();
  }
  if (pad) {
    const std::vector<char> zeros(std::size_t(padding_for(written)), 0);
    out.write(zeros.data(), std::streamsize(zeros.size()));
    written += zeros.size();
  }
  // Closing flushes the last buffered bytes, so a disk that fills up at that point is caught by
  // the test below.
  out.close();
  if (!out) return fail("cannot write " + path.u8string());
  shown.finish();
  *appended = written;
  return true;
}

int run(const parsed_args& args) {
  const bool sign = args.has("--sign");
  // Refused instead of ignored, so that nobody takes an unsigned result for a signed one.
  if (!sign && has_signing_options(args)) throw usage_error("the signing options need '--sign'");
  signing_request request;
  if (sign) request = signing_from(args);

  std::vector<source_entry> entries;
  // Walks the options as they were given, since grouping them by name would change the stored
  // order. Options other than the three sources pass through here without effect.
  for (const auto& o : args.in_order()) {
    bool good = true;
    if (o.first == "--folder") good = add_folder(o.second, &entries);
    else if (o.first == "--entry") good = add_entry_text(o.second, &entries);
    else if (o.first == "--list") good = add_list(o.second, &entries);
    if (!good) return 1;
  }
  for (const source_entry& e : entries) {
    const std::string why = check_entry(e.names, e.size);
    if (!why.empty()) return failed(why);
  }

  const fs::path launcher = fs::u8path(args.positional[0]);
  launcher_check in;
  std::string error;
  if (!check_launcher(launcher, &in, &error)) return failed(error);
  // Only image_end bytes of the launcher are copied, so section data beyond that point would be
  // lost from the result.
  if (in.raw_end > in.image_end)
    return failed(launcher.u8string() + " has section data past its measured image end; refusing to append");
  // Bytes after the image are not carried over, so dropping them needs the explicit --replace.
  if (in.file_size > in.image_end && !args.has("--replace"))
    return failed(launcher.u8string() + " already carries " + std::to_string(in.file_size - in.image_end) +
                  " bytes after its image (a payload or a signature); use --replace");
  std::uint64_t total = in.image_end;
  for (const source_entry& e : entries) total += e.size;
  // The largest accepted sum of image and file data is 2147483647 bytes.
  if (total > 0x7FFFFFFFu) return failed("the packaged launcher would exceed 2 GB");

  const fs::path target = fs::u8path(args.positional[1]);
  output_file out(target);
  // Used only for its temporary path, next to the target, as the input for signing; it is never
  // committed.
  output_file unsigned_copy(target.parent_path() / (target.filename().u8string() + ".unsigned"));
  const fs::path written = sign ? unsigned_copy.temporary() : out.temporary();
  std::uint64_t appended = 0;
  if (!write_launcher(launcher, in, entries, !args.has("--no-pad"), written, &appended)) return 1;
  if (sign && !sign_launcher(request, written, out.temporary(), &error)) return failed(error);

  launcher_check result;
  if (!check_launcher(out.temporary(), &result, &error)) return failed(error);
  // The table is demanded only of a file that counts as packaged, so a small payload written with
  // --no-pad is not refused here.
  if (result.packaged && !result.has_table) return failed("the written payload does not read back: " + result.refusal);
  if (result.is_signed() && !result.certificate_in_place())
    return failed("the written file names a signature that does not follow the payload");
  if (!out.commit(&error)) return failed(error);
  std::printf("%zu entries, %llu bytes after the image%s\n", entries.size(), static_cast<unsigned long long>(appended),
              sign ? ", signed" : "");
  return 0;
}

const command_registration registered(make_spec(), run);

}  // namespace
}  // namespace lkpack

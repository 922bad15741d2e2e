// Fuzz target of the INI reader: arbitrary bytes are decoded as every
// encoding (with and without each mark), parsed, read with the typed reads,
// written and read again; what was read must come back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/inifile.h"
#include "foundation/inifile_codec.h"
#include "tests/unit/foundation/inifile_dump.h"

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "ini round trip broken: %s\n", what);
    std::abort();
  }
}

std::string printable(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    char buf[8];
    if (c < 0x20 || c >= 0x7F) std::snprintf(buf, sizeof buf, "\\x%02X", c);
    else { buf[0] = char(c); buf[1] = 0; }
    out += buf;
  }
  return out;
}

void touch_values(inifilex& ini) {
  for (std::size_t i = 0; i < ini.size(); ++i) {
    const stringx name = ini.at(i).first;
    std::vector<stringx> keys;
    ini.get_keys(name, keys);
    for (const stringx& k : keys) {
      (void)ini.get_int(name, k, 0);
      (void)ini.get_bool(name, k, false);
    }
  }
}

void round_trip(const std::string& bytes, int preferred, const wchar_t* separator, bool keep_bare) {
  int cp = 0;
  bool bom = false;
  stringx text;
  check(lk::decode_file_bytes(bytes.data(), bytes.size(), preferred, text, cp, bom) == 0, "decode");
  inifilex first;
  first.parse_text(text, separator, keep_bare);  // a partial model is fine too
  touch_values(first);

  std::vector<char> written;
  check(lk::encode_file_text(first.to_text(), cp, bom, written) == 0, "encode");
  int cp2 = 0;
  bool bom2 = false;
  stringx text2;
  check(lk::decode_file_bytes(written.data(), written.size(), preferred, text2, cp2, bom2) == 0, "decode again");
  check(cp2 == cp && bom2 == bom, "encoding");
  inifilex second;
  check(second.parse_text(text2, separator, keep_bare), "written text does not load");
  // A bare entry with neither key nor value is written as an empty line.
  const std::string a = dump_ini(first, keep_bare), b = dump_ini(second, keep_bare);
  // With a longer separator a key written without one can end in part of it
  // ("k i" + " IS " reads back as "k"), so only one-character separators
  // promise the same model.
  if (separator[1] == 0 && a != b) {
    std::fprintf(stderr, "code page %d mark %d\nread:    %s\nwritten: %s\n", cp, int(bom), printable(a).c_str(),
                 printable(b).c_str());
    check(false, "model");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t options = data[0];
  const std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
  const wchar_t* separator = (options & 1) ? L" IS " : (options & 4) ? L":" : L"=";
  const bool keep_bare = (options & 2) != 0;
  static const char* const marks[] = {"", "\xFF\xFE", "\xFE\xFF", "\xEF\xBB\xBF"};
  for (const char* mark : marks) round_trip(mark + body, -1, separator, keep_bare);
  for (int preferred : {0, 1200, 1201, 65001}) round_trip(body, preferred, separator, keep_bare);
  return 0;
}

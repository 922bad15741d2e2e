// Fuzz target of setup.ini into the settings: any bytes are decoded and
// read as the package settings file, the package's own options go through
// the option pass, and the language is chosen from what was read.
#include <cstddef>
#include <cstdint>

#include "foundation/inifile.h"
#include "foundation/inifile_codec.h"
#include "launcher/language_choice.h"
#include "launcher/options.h"
#include "launcher/package_settings.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  stringx text;
  int code_page = 0;
  bool mark = false;
  if (lk::decode_file_bytes(reinterpret_cast<const char*>(data + 1), size - 1, -1, text, code_page, mark) != 0)
    return 0;
  inifilex ini;
  ini.parse_text(text, L"=", false);
  CSetupSettings s;
  read_startup_keys(s, ini, data[0] & 1);
  system_languages system;
  system.user = langid(data[0] << 4);
  system.system = 0x0409;
  system.ui = 0x0407;
  choose_language_from(s, langid(data[0] & 2 ? 0x0411 : 0), langid(data[0] & 4 ? 0x040C : 0), system);
  (void)language_dialog_wanted(s);
  (void)language_is_right_to_left(s);
  (void)engine_language_option(s);
  stringx command_line = L"/s -l0x0407 \"-f2C:\\x y\\log.txt\"";
  parse_options(s, command_line);
  return 0;
}

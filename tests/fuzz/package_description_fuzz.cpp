// Fuzz target of lkpack's package description: any text is read as
// package.ini, an override from its first line is applied, and the package
// header written from it must read back with the same values.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/fuzz/fuzz_input.h"
#include "tools/lkpack/package_description.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lkpack;
  const std::string text(reinterpret_cast<const char*>(data), size);
  ini_model ini = parse_ini_text(text);
  apply_assignment(ini, text.substr(0, text.find('\n')));

  std::vector<std::string> installed;
  for (const auto& kv : values_of(ini, "Files")) installed.push_back(kv.first);
  const ini_model header = parse_ini_text(header_text(ini, installed));

  for (const char* key : {"ProductName", "ProductCode", "Version", "InstallFolder", "SupportSize"})
    fuzz::require(value(header, "Package", key) == value(ini, "Package", key), "package value changed");
  fuzz::require(value(header, "Files", "Count") == std::to_string(installed.size()), "file count");
  for (std::size_t i = 0; i < installed.size(); ++i)
    fuzz::require(value(header, "Files", "File" + std::to_string(i + 1)) == installed[i], "file name changed");
  fuzz::require(values_of(header, "Test") == values_of(ini, "Test"), "test section changed");
  return 0;
}

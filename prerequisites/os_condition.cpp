// Evaluation of one `operatingsystemcondition` element against the facts of
// the running system, in the order and with the log text the .prq engine
// log has always had.
#include "prerequisites/os_condition.h"

#include "prerequisites/condition_rules.h"

namespace prq {

namespace {

const wchar_t kFailedComma[] = L" -- Failed!,";
const wchar_t kFailed[] = L" -- Failed!";

bool numeric_test(const sax::AttributeList& a, const wchar_t* name, std::uint32_t actual, unsigned mode,
                  stringx& log) {
  if (test_os_attribute(a, name, actual, mode, log)) return true;
  log.append(kFailedComma);
  return false;
}

// The Windows 95 family keeps major and minor version in the high word of
// the build number; its third byte is the minor version (90 on Windows Me).
bool minor_version_test(const sax::AttributeList& a, const system_facts& f, stringx& log) {
  stringx text = attribute_value(a, L"MinorVersion");
  if (text.empty()) return true;
  log.append(text).append(L",");
  std::uint32_t value = number(text);
  std::uint32_t third_byte = (f.build_number >> 16) & 0xFFu;
  bool pass = value == f.minor_version || (f.platform_id == 1 && value == third_byte);
  if (pass && f.platform_id == 1 && third_byte == 90 && value != 90) pass = false;
  if (!pass) log.append(kFailedComma);
  return pass;
}

int ordinal_compare(const stringx& a, const stringx& b) {
  lk::stringx_exact x(a.c_str(), a.size()), y(b.c_str(), b.size());
  return x.compare(y);
}

// A minimum: the attribute must not sort after the system's own text.
bool csd_version_test(const sax::AttributeList& a, const system_facts& f, stringx& log) {
  stringx text = attribute_value(a, L"CSDVersion");
  if (text.empty()) return true;
  log.append(text).append(L",");
  stringx wanted(text), actual(f.csd_version);
  wanted.trim(L"\n\t ");
  actual.trim(L"\n\t ");
  if (ordinal_compare(wanted, actual) <= 0) return true;
  log.append(kFailed);
  return false;
}

bool product_type_test(const sax::AttributeList& a, const system_facts& f, stringx& log) {
  stringx text = attribute_value(a, L"ProductType");
  if (text.empty()) return true;
  log.append(text).append(L",");
  int from = 0;
  for (;;) {
    int bar = text.find(L'|', from);
    if (number(text.substr(from, bar < 0 ? -1 : bar - from)) == f.product_type) return true;
    if (bar < 0) break;
    from = bar + 1;
  }
  log.append(kFailedComma);
  return false;
}

bool language_test(const sax::AttributeList& a, const system_facts& f, stringx& log) {
  stringx text = attribute_value(a, L"Language");
  if (text.empty()) return true;
  log.append(text).append(L",");
  if (number(text) == f.ui_language) return true;
  log.append(kFailed);
  return false;
}

// Only the lowest of the four flags present decides; its value is not logged.
bool bits_test(const sax::AttributeList& a, const system_facts& f, stringx& log) {
  std::uint32_t bits = number(attribute_value(a, L"Bits"));
  bool pass = true;
  if (bits & 1) pass = !f.is_64bit();
  else if (bits & 2) pass = f.is_64bit();
  else if (bits & 4) pass = f.processor_architecture == 9;
  else if (bits & 8) pass = f.processor_architecture == 6;
  if (!pass) log.append(kFailed);
  return pass;
}

}  // namespace

stringx attribute_value(const sax::AttributeList& attributes, const wchar_t* name) {
  sax::string v = attributes.getValue(name);
  return stringx(v.c_str(), v.size());
}

bool test_os_attribute(const sax::AttributeList& attributes, const wchar_t* name, std::uint32_t actual,
                       unsigned mode, stringx& log_line) {
  stringx text = attribute_value(attributes, name);
  if (text.empty()) return true;
  log_line.append(text).append(L",");
  std::uint32_t value = number(text);
  return ((mode & mode_equal) && actual == value) || ((mode & mode_less) && actual < value) ||
         ((mode & mode_greater) && actual > value);
}

bool test_os_condition(const sax::AttributeList& a, const system_facts& f, stringx& log) {
  bool pass = numeric_test(a, L"MajorVersion", f.major_version, mode_equal, log) &&
              minor_version_test(a, f, log) &&
              numeric_test(a, L"ServicePackMajorMin", f.service_pack_major, mode_equal | mode_greater, log) &&
              numeric_test(a, L"ServicePackMajorMax", f.service_pack_major, mode_equal | mode_less, log) &&
              numeric_test(a, L"BuildNumber", f.build_number, mode_equal | mode_greater, log) &&
              numeric_test(a, L"PlatformId", f.platform_id, mode_equal, log) && csd_version_test(a, f, log) &&
              product_type_test(a, f, log) && language_test(a, f, log) && bits_test(a, f, log);
  if (pass) log.append(L" -- Successful");
  return pass;
}

}  // namespace prq

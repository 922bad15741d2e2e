// Evaluation of one `operatingsystemcondition` element against the facts of
// the running system, in the order and with the log text the .prq engine
// log has always had.
#include "prerequisites/os_condition.h"

#include "prerequisites/condition_rules.h"

namespace prq {

namespace {

const wchar_t kFailedComma[] = L" -- Failed!,";
const wchar_t kFailed[] = L" -- Failed!";

// The Windows 95 family keeps major and minor version in the high word of
// the build number; its third byte is the minor version (90 on Windows Me).
bool minor_version_passes(std::uint32_t value, const system_facts& f) {
  std::uint32_t third_byte = (f.build_number >> 16) & 0xFFu;
  bool pass = value == f.minor_version || (f.platform_id == 1 && value == third_byte);
  return pass && !(f.platform_id == 1 && third_byte == 90 && value != 90);
}

// A minimum: the attribute must not sort after the system's own text
// (character codes, with case; a shorter prefix sorts first).
bool csd_version_passes(const stringx& text, const system_facts& f) {
  stringx wanted(text), actual(f.csd_version);
  wanted.trim(L"\n\t ");
  actual.trim(L"\n\t ");
  std::size_t n = wanted.size() < actual.size() ? wanted.size() : actual.size();
  int order = lk::char_traits_exact::compare(wanted.data(), actual.data(), n);
  return order ? order < 0 : wanted.size() <= actual.size();
}

// Any of the "|"-separated values.
bool product_type_passes(const stringx& text, const system_facts& f) {
  int from = 0;
  for (;;) {
    // The number stops at the bar that ends its part.
    int bar = text.find(L'|', from);
    if (number(text.c_str() + from) == f.product_type) return true;
    if (bar < 0) return false;
    from = bar + 1;
  }
}

// Only the lowest of the four flags present decides.
bool bits_pass(std::uint32_t bits, const system_facts& f) {
  if (bits & 1) return !f.is_64bit();
  if (bits & 2) return f.is_64bit();
  if (bits & 4) return f.processor_architecture == 9;
  if (bits & 8) return f.processor_architecture == 6;
  return true;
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
  enum { major, minor, sp_min, sp_max, build, platform, csd, product, language, bits };
  static const wchar_t* const names[] = {L"MajorVersion", L"MinorVersion", L"ServicePackMajorMin",
                                         L"ServicePackMajorMax", L"BuildNumber", L"PlatformId", L"CSDVersion",
                                         L"ProductType", L"Language", L"Bits"};
  for (int step = major; step <= bits; ++step) {
    stringx text = attribute_value(a, names[step]);
    // An absent attribute passes; Bits is tested even then, and never logged.
    if (step != bits) {
      if (text.empty()) continue;
      log.append(text).append(L",");
    }
    std::uint32_t value = number(text);
    bool pass;
    switch (step) {
      case major: pass = f.major_version == value; break;
      case minor: pass = minor_version_passes(value, f); break;
      case sp_min: pass = f.service_pack_major >= value; break;
      case sp_max: pass = f.service_pack_major <= value; break;
      case build: pass = f.build_number >= value; break;
      case platform: pass = f.platform_id == value; break;
      case csd: pass = csd_version_passes(text, f); break;
      case product: pass = product_type_passes(text, f); break;
      case language: pass = f.ui_language == value; break;
      default: pass = bits_pass(value, f); break;
    }
    if (!pass) {
      // The texts' own tests end the line without the comma.
      log.append(step == csd || step == language || step == bits ? kFailed : kFailedComma);
      return false;
    }
  }
  log.append(L" -- Successful");
  return true;
}

}  // namespace prq

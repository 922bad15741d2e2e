// The operating-system test of one `operatingsystemcondition` element: ten
// attributes checked in a fixed order against the facts of the running
// system, each step written to the engine log line. Pure code: the facts
// come in a plain record, so every rule can be checked from a table.
#pragma once
#include <cstdint>

#include "foundation/stringx.h"
#include "prerequisites/sax_parser.h"

namespace prq {

// What the test knows about the running system.
struct system_facts {
  std::uint32_t major_version = 0;
  std::uint32_t minor_version = 0;
  std::uint32_t build_number = 0;
  std::uint32_t platform_id = 0;
  stringx csd_version;                   // service-pack text
  std::uint32_t service_pack_major = 0;  // 0 when the extended record is missing
  std::uint32_t product_type = 0;        // 1 workstation, 2 domain controller, 3 server
  std::uint16_t ui_language = 0;         // GetSystemDefaultUILanguage
  std::uint16_t processor_architecture = 0;  // native: 9 AMD64, 6 IA64, 0 x86

  bool is_64bit() const { return processor_architecture == 9 || processor_architecture == 6; }
};

// The attribute's value as launcher text; empty when absent.
stringx attribute_value(const sax::AttributeList& attributes, const wchar_t* name);

// Flags of a numeric attribute test.
enum os_mode : unsigned { mode_equal = 1, mode_less = 2, mode_greater = 4 };

// One numeric attribute: passes when absent; otherwise logs the value and
// ",", and passes when actual relates to it as `mode` allows (unsigned).
bool test_os_attribute(const sax::AttributeList& attributes, const wchar_t* name, std::uint32_t actual,
                       unsigned mode, stringx& log_line);

// The whole element: the attributes in order, stopping at the first that
// fails (" -- Failed!" is logged), " -- Successful" when all pass. The
// element name is not logged here.
bool test_os_condition(const sax::AttributeList& attributes, const system_facts& facts, stringx& log_line);

}  // namespace prq

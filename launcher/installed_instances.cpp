// Decisions about installed instances: which uninstall entries name the
// product, whether the instance page is wanted, the instance maintained,
// and the language an uninstall command line names. Pure code.
#include "launcher/installed_instances.h"

#include "launcher/option_parser.h"
#include "transfer/source_names.h"

const wchar_t* const uninstall_key_path = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

stringx uninstall_entry_path(const stringx& identifier) {
  return stringx::formatted(L"%s\\%s", uninstall_key_path, identifier.c_str());
}

bool product_guid_matches(const stringx& product_guid, const stringx& product_code) {
  stringx guid = lk::strip_braces(product_guid);
  stringx code = lk::strip_braces(product_code);
  // Entries without a ProductGuid must not count as instances of a package
  // that names no product.
  if (guid.empty() || code.empty()) return false;
  return guid.equals(code);
}

bool instance_page_wanted(const CSetupSettings& s) {
  if (s.hide_instance_page || s.silent || s.automatic || !s.install_guid.empty()) return false;
  const std::size_t needed = s.instance_page_mode ? 1 : 2;
  return s.installed_instances.size() >= needed;
}

void decide_instance_page(CSetupSettings& s) {
  s.instance_page_mode = s.log_mode == 4 && (s.media_format & 2) == 0;
  s.show_instance_page = instance_page_wanted(s);
  if (!s.show_instance_page && !s.instance_page_mode && !s.installed_instances.empty() && s.install_guid.empty())
    s.install_guid = s.installed_instances.front();
}

stringx instance_key_name(const CSetupSettings& s) {
  const stringx& name = s.install_guid.empty() ? s.product_code : s.install_guid;
  return stringx::formatted(L"%s%s%s", name.starts_with(L"{") ? L"" : L"{", name.c_str(),
                            name.ends_with(L"}") ? L"" : L"}");
}

langid language_from_uninstall_string(const stringx& uninstall_string) {
  if (uninstall_string.empty()) return 0;
  option_parser words(uninstall_string);
  stringx value;
  if (!words.find_option(L"l", &value, false, false)) return 0;
  return langid(parse_number_value(value) & 0xFFFF);
}

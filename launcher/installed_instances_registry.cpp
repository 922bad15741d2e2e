// The registry half of the installed-instance lookup: the uninstall
// entries under the root that the package's AllUsers setting chooses.
#include <windows.h>

#include <vector>

#include "foundation/registry.h"
#include "launcher/installed_instances.h"

namespace {

HKEY uninstall_root(const CSetupSettings& s) { return s.all_users ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER; }

// A value of the uninstall entry `name`; empty when it is missing.
stringx uninstall_value(HKEY root, const stringx& name, const wchar_t* value_name) {
  return lk::read_registry_string(root, uninstall_entry_path(name), value_name, stringx());
}

}  // namespace

void find_installed_instances(CSetupSettings& s) {
  const HKEY root = uninstall_root(s);
  std::vector<stringx> names;
  s.installed_instances.clear();
  lk::enumerate_subkeys(root, uninstall_key_path, names);
  for (stringx& name : names) {
    if (product_guid_matches(uninstall_value(root, name, L"ProductGuid"), s.product_code))
      s.installed_instances.push_back(std::move(name));
  }
  decide_instance_page(s);
}

langid installed_product_language(const CSetupSettings& s) {
  const HKEY root = uninstall_root(s);
  stringx name = instance_key_name(s);
  stringx command = uninstall_value(root, name, L"UninstallString");
  // An instance picked from the list carries its subkey's own name, which
  // need not be a braced GUID: read that key when the braced one has none.
  const stringx& given = s.install_guid.empty() ? s.product_code : s.install_guid;
  if (command.empty() && !given.empty() && !given.equals(name))
    command = uninstall_value(root, given, L"UninstallString");
  return language_from_uninstall_string(command);
}

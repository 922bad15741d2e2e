// Installed instances of the product: the uninstall entries whose
// ProductGuid names it, whether the user must choose among them, which one
// is maintained when there is no choice, and the UI language the earlier
// installation used. Decisions are pure (installed_instances.cpp); the
// registry is read in installed_instances_registry.cpp.
#pragma once
#include "foundation/stringx.h"
#include "contracts/setup_settings.h"

// The uninstall key; each subkey is one installed instance.
extern const wchar_t* const uninstall_key_path;
// uninstall_key_path\<identifier>.
stringx uninstall_entry_path(const stringx& identifier);

// True when an uninstall entry's ProductGuid names the product: both
// compared without one leading '{' and one trailing '}', ignoring case. An
// empty product code or ProductGuid names nothing.
bool product_guid_matches(const stringx& product_guid, const stringx& product_code);

// From installed_instances (already filled): instance_page_mode (log_mode 4
// and bit 2 of media_format clear), show_instance_page, and, when no page is
// wanted and no new-instance option is given, install_guid = the first
// instance unless it is set already.
void decide_instance_page(CSetupSettings& settings);

// No hide_instance_page, silent or automatic, install_guid empty, and at
// least one instance with the new-instance option, at least two without.
bool instance_page_wanted(const CSetupSettings& settings);

// install_guid, else product_code, with a '{' put in front and a '}'
// appended where missing: the uninstall subkey of the instance maintained.
stringx instance_key_name(const CSetupSettings& settings);

// The option l of an uninstall command line (first match, nothing
// consumed): hexadecimal after "0x" (any case), else decimal; 0 when the
// command line is empty or has no such option.
langid language_from_uninstall_string(const stringx& uninstall_string);

// Fills installed_instances with the names of the uninstall subkeys under
// HKLM (all_users) or HKCU whose ProductGuid matches product_code, in
// enumeration order, then decide_instance_page. A missing or unreadable
// key leaves the list empty.
void find_installed_instances(CSetupSettings& settings);

// language_from_uninstall_string of the UninstallString of
// instance_key_name under the root chosen by all_users (or, when that key
// has none, of the key named by install_guid / product_code as given); 0
// when it is missing.
langid installed_product_language(const CSetupSettings& settings);

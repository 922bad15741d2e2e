// Names of the restart bookkeeping.
#include "prerequisites/resume_registry.h"

#include "foundation/version_info.h"

namespace prq {

const wchar_t kCurrentVersionKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion";
const wchar_t kRunOnceKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
const wchar_t kRunOnceValue[] = L"  LKSetupPrerequisistes";

stringx bookkeeping_product_name(const CSetupSettings* settings) {
  if (!settings) return stringx();
  const CSetupSettings& s = *settings;
  if (s.script_driven == 4) return s.product_name;
  stringx installed = lk::installed_product_name(s.product_code);
  return installed.empty() ? s.product_name : installed;
}

// The doubled percent signs print as single ones, so the product "Demo" gives "%LK_PREREQ%-Demo".
stringx resume_value_name(const stringx& product) {
  return stringx::formatted(L"%%LK_PREREQ%%-%s", product.c_str());
}

// The extra F keeps this name apart from resume_value_name's for the same product.
stringx features_value_name(const stringx& product) {
  return stringx::formatted(L"%%LK_PREREQF%%-%s", product.c_str());
}

bool open_user_key(const wchar_t* subkey, lk::scoped_registry_key& key, bool create) {
  REGSAM access = KEY_READ | KEY_WRITE;
  LONG rc = create ? RegCreateKeyExW(HKEY_CURRENT_USER, subkey, 0, nullptr, 0, access, nullptr, key.receive(), nullptr)
                   : RegOpenKeyExW(HKEY_CURRENT_USER, subkey, 0, access, key.receive());
  if (rc == ERROR_SUCCESS) return true;
  key.release();  // whatever a failed call left there is no key
  return false;
}

}  // namespace prq

// The registry bookkeeping that carries a prerequisite phase across a
// restart of Windows: the index of the prerequisite started last and the
// RunOnce command that starts the setup again, all under HKEY_CURRENT_USER.
#pragma once
#include "contracts/setup_settings.h"
#include "foundation/scoped_handles.h"
#include "foundation/stringx.h"

namespace prq {

// HKCU keys and the RunOnce value (two leading blanks and the old spelling
// belong to the name that earlier setups wrote and removed).
extern const wchar_t kCurrentVersionKey[];
extern const wchar_t kRunOnceKey[];
extern const wchar_t kRunOnceValue[];

// The product name in the value names: setup.ini's for a script-driven
// setup, otherwise what Windows Installer reports for the product code,
// setup.ini's when it reports nothing.
// Empty without settings.
stringx bookkeeping_product_name(const CSetupSettings* settings);
// "%LK_PREREQ%-<product>" and "%LK_PREREQF%-<product>".
stringx resume_value_name(const stringx& product);
stringx features_value_name(const stringx& product);

// Opens HKEY_CURRENT_USER\subkey for reading and writing, creating it when
// `create` is set; false (and `key` empty) when that fails.
bool open_user_key(const wchar_t* subkey, lk::scoped_registry_key& key, bool create = false);

}  // namespace prq

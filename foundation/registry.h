// One-call registry readers: each opens its key, closes it before returning
// and leaves the Windows result of its last step in lk::last_os_error. None
// throws. The access mask carries the view: KEY_READ is the default view of
// this 32-bit program; KEY_READ | KEY_WOW64_64KEY (or _32KEY) picks a view.
#pragma once
#include <windows.h>

#include <vector>

#include "foundation/stringx.h"

namespace lk {

// True when root\subkey opens with the access mask.
bool registry_key_exists(HKEY root, const stringx& subkey, REGSAM access = KEY_READ);

// The REG_DWORD value, or fallback on any failure (another type or size is
// error 13, ERROR_INVALID_DATA).
std::uint32_t read_registry_dword(HKEY root, const stringx& subkey, const stringx& value_name,
                                  std::uint32_t fallback, REGSAM access = KEY_READ);

// The text of a terminated REG_SZ or REG_EXPAND_SZ value (not expanded) or
// the first string of a REG_MULTI_SZ value ending in two terminators, or
// fallback on any failure (another type or unterminated data is error 13).
stringx read_registry_string(HKEY root, const stringx& subkey, const stringx& value_name,
                             const stringx& fallback, REGSAM access = KEY_READ);

// Appends the names of root\subkey's subkeys in enumeration order; true when
// the key opened.
bool enumerate_subkeys(HKEY root, const stringx& subkey, std::vector<stringx>& names, REGSAM access = KEY_READ);

}  // namespace lk

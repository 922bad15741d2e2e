// What the prerequisite code asks of the system: the version records, the
// facts of the operating-system test, file existence, registry text, file
// versions and dates, and the text of a .prq file, on top of the foundation
// and media helpers.
#pragma once
#include <windows.h>

#include "foundation/stringx.h"
#include "prerequisites/condition_rules.h"
#include "prerequisites/os_condition.h"

namespace prq {

// GetVersionExW into both records; a record the system cannot fill is all zero.
void read_version_records(OSVERSIONINFOW& basic, OSVERSIONINFOEXW& extended);
// The facts of the operating-system test from the records and the system.
void fill_system_facts(system_facts& f, const OSVERSIONINFOW& basic, const OSVERSIONINFOEXW& extended);

// A file, not a folder, exists at `path`.
bool is_existing_file(const stringx& path);

// The text of one registry value: REG_SZ and REG_EXPAND_SZ (unexpanded)
// ending with a terminator, or the first string of a REG_MULTI_SZ; empty for
// every other type and every failure. `kind` receives the value's type.
stringx read_value_text(HKEY key, const wchar_t* value_name, DWORD* kind = nullptr);
// The same after opening root\subkey with `access`.
stringx read_registry_text(HKEY root, const wchar_t* subkey, const wchar_t* value_name, REGSAM access);

// The whole file as text: a UTF-8, UTF-16 LE or UTF-16 BE byte-order mark
// selects the encoding, UTF-8 without one. False when it cannot be read.
bool read_prq_text(const stringx& path, stringx& text);

// ExpandEnvironmentStringsW, with a second try when 260 characters are too few.
stringx expand_environment(const wchar_t* text);

// The version resource's file version (0.0.0.0 without one).
halves file_version(const stringx& path);
// Last-write time as a local FILETIME; false when the file cannot be opened.
bool local_file_date(const stringx& path, halves& date);

}  // namespace prq

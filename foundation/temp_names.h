// Private temporary folders and unique temporary names under the user's
// temporary folder (or a given one). Failures give an empty string with the
// cause in last_os_error; nothing is thrown.
#pragma once
#include "foundation/stringx.h"

namespace lk {

// A new folder "{UUID}" (upper case) under the user's temporary path whose
// access list lets Administrators do everything and Users only read and
// execute, inherited by everything inside. Its path with a trailing
// backslash, or empty.
stringx create_private_temp_folder();

// A name in folder (empty: the user's temporary path; created when missing)
// under which nothing exists yet. With use_temp_file_name a file name from
// GetTempFileName with the prefix "_lk" (no file is left under it); without,
// a folder "{UUID}\" that is created before it is returned. extension (no
// dot) replaces the name's extension; without one ".tmp" is dropped.
stringx make_temp_name(bool use_temp_file_name, const stringx& extension, const stringx& folder);

// A new UUID in upper case without braces, or empty when none can be made.
stringx new_uuid_text();

}  // namespace lk

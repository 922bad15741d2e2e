// Putting the first-disk files into the private temporary folder: the
// folder itself, single copies, the string files, the payload of a
// packaged launcher, the files of an internet source, the credentials such
// a source used, and the splash picture.
#pragma once
#include <cstdint>

#include "foundation/cleanup_list.h"
#include "launcher/recovery.h"
#include "contracts/setup_settings.h"

// folder\name, joined by append_path.
stringx path_in(const stringx& folder, const wchar_t* name);

// A new "{GUID}\" folder under the user's temporary folder; private (an
// access list for Administrators and Users) when the user is an
// administrator. Empty on failure.
stringx obtain_temp_folder(bool user_is_admin);

// Copies source (a path or URL) to target unless they are the same path or
// the target exists (an existing target is never overwritten), then lists
// the target for clean-up. 0, or the copy's failure as an HRESULT.
std::int32_t copy_to_temp(const stringx& source, const stringx& target, lk::cleanup_list& cleanup);

// copy_to_temp of source_folder\name to temp_folder\name.
std::int32_t copy_file_to_temp(const CSetupSettings& settings, const wchar_t* name, lk::cleanup_list& cleanup);

// "0x%04x.ini" of every supported language, in ascending order; a failure
// unwinds with position 1244.
void copy_language_files(const CSetupSettings& settings, lk::cleanup_list& cleanup, error_record& errors);

// More than 51200 bytes follow the executable image of the launcher file.
bool is_packaged(const stringx& launcher_path);

// Unpacks the payload into temp_folder (everything, kept, with extract_all;
// else listed for clean-up), appends " -package:" and the launcher's quoted
// path to command_line, and makes the package folder (Disk1 when present)
// the source. Returns the extractor's result (0 on success).
int extract_package(CSetupSettings& settings, lk::cleanup_list& cleanup, stringx& command_line);

// The cabinet files, the launcher and the script from an internet source;
// a recovery scope of its own whose failure code is returned.
std::int32_t fetch_internet_files(CSetupSettings& settings, lk::cleanup_list& cleanup, error_record& errors);

// setupdir\<lang>\setup.bmp, setupdir\<lang>\setup.gif, setup.bmp, setup.gif
// under source_folder: the first that exists, or empty.
stringx find_splash_image(const CSetupSettings& settings);

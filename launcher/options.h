// The launcher's options: the early pass (before anything is read from the
// media) and the full pass (after setup.ini), and the command lines that the
// launcher itself builds for its relaunch and for a later restart.
#pragma once
#include "foundation/stringx.h"
#include "contracts/setup_settings.h"

// Fixes launcher_path and source_folder, the clone's temp_folder, the delay
// and the early flags.
void parse_early_options(CSetupSettings& settings, const stringx& launcher_path, const stringx& command_line);

// Applies every full-pass option; command_line is replaced by the words
// that are passed on, trimmed.
void parse_options(CSetupSettings& settings, stringx& command_line);

// The copy's command line: quoted copy path, the (possibly extended)
// untouched command line, then media_path:, tempdisk1folder: and
// LK_OriginalLauncher: with their values in quotes.
stringx relaunch_command_line(const stringx& copy_path, const stringx& command_line,
                              const stringx& launcher_path, const stringx& temp_folder);

// A launcher command line made fit for use outside the temporary copy: the
// copy's own options removed and the first launcher named again.
stringx restart_command_line(const CSetupSettings& settings, const stringx& command_line);

// The msiexec-style options of a prerequisite's command line turned into the
// settings of an in-process installation: UI level, log and properties.
// Pure code.
#pragma once
#include "foundation/stringx.h"

namespace prq {

struct msi_install_settings {
  unsigned ui_level = 2;        // INSTALLUILEVEL_NONE unless an option says otherwise
  unsigned log_mode = 0;        // INSTALLLOGMODE_* bits; 0 switches logging off
  stringx log_file;             // without its quotes
  unsigned log_attributes = 0;  // 1 append, 2 flush each line
  stringx properties;           // what is left: PROPERTY=VALUE assignments
};

// Recognises /passive, /q… and /l… FILE (any case, at the start or after a
// blank, never inside a quoted value) and removes them; everything else is
// the property text, trimmed of blanks at both ends.
msi_install_settings translate_msi_command_line(const stringx& command_line);

}  // namespace prq

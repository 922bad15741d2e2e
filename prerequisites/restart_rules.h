// The decisions about restarts after a prerequisite ran: which exit codes
// mean a restart, what each behavior/Reboot value does, and how many rename
// entries a Wininit.ini holds. Pure code.
#pragma once
#include <cstddef>
#include <cstdint>

#include "foundation/stringx.h"

namespace prq {

// True when `code` is listed in the comma-separated returncodetoreboot
// list; with an empty list, when an .msi package returned 1641 or 3010.
bool return_code_means_restart(const stringx& return_codes_to_reboot, bool is_msi, std::uint32_t code);

// What the installation loop does after a prerequisite ran.
struct restart_plan {
  bool ask = false;             // ask whether to restart now; Yes restarts Windows
  bool restart_now = false;     // restart Windows without asking
  bool note_due_later = false;  // tell the host a restart is due later
  bool end_phase = false;       // the phase ends for a restart (result 7)
};
restart_plan plan_restart(std::uint32_t reboot_behavior, bool reboot_required);

// The entries of the [rename] section (any case) of a Wininit.ini, as the
// profile functions return them into `buffer_chars` characters: every line
// of the section that is not empty or a ';' comment, counted while it fits.
// A zero byte among the first 1024 bytes makes the file UTF-16 LE.
unsigned wininit_rename_count(const std::uint8_t* bytes, std::size_t size, unsigned buffer_chars = 1300);

}  // namespace prq

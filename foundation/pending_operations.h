// File moves and deletions that had to wait for a restart: a numbered list
// of source/destination pairs that the setup engine leaves in the registry
// and that the launcher carries out once when it resumes after the restart.
#pragma once
#include <cstdint>

#include <windows.h>

namespace lk {

// Performs the operations listed under Software\LarkspanPendingOperation of
// HKEY_LOCAL_MACHINE (Administrators, Power Users) or HKEY_CURRENT_USER and
// then deletes that key, whatever happened. An operation whose values are
// missing, of the wrong type or too long is skipped; a failed deletion is
// ignored. Returns 0, or the error of the last failed move as an HRESULT
// (0x8007xxxx).
std::int32_t process_pending_operations();

// The same below a given root key; the form above picks the root by the
// user's rights.
std::int32_t process_pending_operations(HKEY root);

}  // namespace lk

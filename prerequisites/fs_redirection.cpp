// File-system redirection switch of the 64-bit folder variables.
#include "prerequisites/fs_redirection.h"

// Looks up the Wow64 entry points at run time, so that switch_off leaves redirection alone where
// kernel32 lacks them.
fs_redirection_switch::fs_redirection_switch() {
  HMODULE kernel = GetModuleHandleW(L"kernel32");
  if (!kernel) return;
  enable_ = reinterpret_cast<enable_fn>(GetProcAddress(kernel, "Wow64EnableWow64FsRedirection"));
  disable_ = reinterpret_cast<disable_fn>(GetProcAddress(kernel, "Wow64DisableWow64FsRedirection"));
  revert_ = reinterpret_cast<revert_fn>(GetProcAddress(kernel, "Wow64RevertWow64FsRedirection"));
}

void fs_redirection_switch::switch_off() {
  // A second disable would overwrite the saved state that the first one needs for its revert.
  if (off_) restore();
  PVOID saved = nullptr;
  if (disable_ && disable_(&saved)) {
    saved_ = saved;
    off_ = true;
  }
}

void fs_redirection_switch::restore() {
  if (off_ && revert_) revert_(saved_);
  off_ = false;
}

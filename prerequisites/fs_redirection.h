// Switches off, for one test at a time, the file-system redirection that
// 64-bit Windows applies to this 32-bit process, and always puts it back.
// The entry points are optional: 32-bit Windows has none of them.
#pragma once
#include <windows.h>

class fs_redirection_switch {
 public:
  fs_redirection_switch();
  ~fs_redirection_switch() { restore(); }
  fs_redirection_switch(const fs_redirection_switch&) = delete;
  fs_redirection_switch& operator=(const fs_redirection_switch&) = delete;

  // Restores first when already off; then disables redirection for the
  // calling thread when the system offers it.
  void switch_off();
  // Reverts to the saved state when switched off.
  void restore();
  bool is_off() const { return off_; }

 private:
  typedef BOOLEAN(WINAPI* enable_fn)(BOOLEAN);
  typedef BOOL(WINAPI* disable_fn)(PVOID*);
  typedef BOOL(WINAPI* revert_fn)(PVOID);
  enable_fn enable_ = nullptr;
  disable_fn disable_ = nullptr;
  revert_fn revert_ = nullptr;
  PVOID saved_ = nullptr;
  bool off_ = false;
};

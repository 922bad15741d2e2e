// The binding of delay-loaded system functions: the thunks made by
// cmake/delay_load.cmake call lk_delay_bind on the first call of each
// function, which loads the library as load_system_library does.
#pragma once
#include <windows.h>

namespace lk {

// One per delay-loaded library, laid out by the generated thunks: the
// library's file name and, once loaded, its module.
struct delay_library {
  const char* name;
  HMODULE module;
};

// The function's address, loading the library on first use; null with
// GetLastError set (ERROR_MOD_NOT_FOUND, ERROR_PROC_NOT_FOUND) when the
// system folder does not have it. Never loads from anywhere else.
FARPROC resolve_delayed_import(delay_library& library, const char* export_name);

}  // namespace lk

// Binds *slot on the first call through it. A library or function the
// system lacks raises the exception a delay-load helper raises (facility
// 0x6d with ERROR_MOD_NOT_FOUND or ERROR_PROC_NOT_FOUND), like an import
// that cannot be bound at start.
extern "C" void lk_delay_bind(lk::delay_library* library, FARPROC* slot, const char* export_name);

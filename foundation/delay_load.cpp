// Binds the import slots of the delay-loaded system libraries. The library
// comes from the system folder or the manifest's side-by-side assembly,
// never by the default search that looks beside the launcher first.
#include "foundation/delay_load.h"

#include "foundation/library_loader.h"

namespace lk {

FARPROC resolve_delayed_import(delay_library& library, const char* export_name) {
  HMODULE module = library.module;
  if (!module) {
    module = load_system_library(library.name);
    if (!module) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return nullptr;
    }
    library.module = module;
  }
  FARPROC function = GetProcAddress(module, export_name);
  if (!function) SetLastError(ERROR_PROC_NOT_FOUND);
  return function;
}

}  // namespace lk

// Two threads may both bind one slot; each stores the same address.
extern "C" void lk_delay_bind(lk::delay_library* library, FARPROC* slot, const char* export_name) {
  FARPROC function = lk::resolve_delayed_import(*library, export_name);
  if (!function) {
    RaiseException(MAKE_HRESULT(SEVERITY_ERROR, 0x6d, GetLastError()), EXCEPTION_NONCONTINUABLE, 0, nullptr);
    return;
  }
  InterlockedExchangePointer(reinterpret_cast<void**>(slot), reinterpret_cast<void*>(function));
}

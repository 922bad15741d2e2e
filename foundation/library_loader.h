// How the launcher finds its libraries: the current folder leaves the search
// path at static initialisation, the libraries bound late (VERSION, LZ32,
// msi, PSAPI, WININET) are loaded only by full path from the system folder,
// and the delay-loaded ones only from the system folder or the side-by-side
// assembly the launcher's manifest names.
#pragma once
#include <windows.h>

namespace lk {

// Removes the current folder from the library search path (SetDllDirectoryW
// with an empty string) and switches SearchPath to its safe mode, where the
// kernel offers these calls. Runs once by itself during static
// initialisation; later calls do nothing.
void restrict_library_search();

// Loads <system folder>\<name> with LoadLibraryA. Returns null for an
// "api-ms-win-core-" name (the loader resolves those itself), when the
// system folder is unknown, or when the load fails.
HMODULE load_from_system_folder(const char* library_name);

// Loads a delay-loaded system library: from the system folder with its
// dependencies searched there too, except that a name the process's
// activation context redirects (Common Controls 6) comes from that
// side-by-side assembly. Where the loader lacks the search flags, a
// redirected name is loaded by name (redirection comes before the
// application folder) and any other by full path. Returns null, with
// GetLastError set, when the library cannot be loaded that way; it never
// falls back to the default search.
HMODULE load_system_library(const char* library_name);

// A system library loaded at the first call of one of its functions, always
// from the system folder. A library that is not there stays unloaded and
// every function lookup gives null: a copy elsewhere on the search path (for
// example planted beside the launcher) is never taken instead.
class late_bound_library {
 public:
  // Constant: a function-local library is then ready without a guarded
  // first-use initialisation.
  explicit constexpr late_bound_library(const char* name) : name_(name) {}
  late_bound_library(const late_bound_library&) = delete;
  late_bound_library& operator=(const late_bound_library&) = delete;

  // The module, loading it on first use; null when it cannot be loaded.
  HMODULE module();
  // The exported function, or null (GetLastError tells why).
  FARPROC function(const char* export_name);
  template <class F>
  F function_as(const char* export_name) { return reinterpret_cast<F>(function(export_name)); }
  const char* name() const { return name_; }

 private:
  const char* name_;
  HMODULE module_ = nullptr;
  bool tried_ = false;
};

// The launcher's late-bound libraries, each loaded once for the process.
late_bound_library& version_library();
late_bound_library& lz32_library();
late_bound_library& msi_library();
late_bound_library& psapi_library();
late_bound_library& wininet_library();

}  // namespace lk

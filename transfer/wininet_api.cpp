// Loads WinINet on first use and resolves every entry point the download
// classes need; a library without one of them counts as not loaded.
#include "transfer/wininet_api.h"

#include "foundation/library_loader.h"

namespace lk {
namespace {

HMODULE load_wininet() { return wininet_library().module(); }

bool resolve(wininet_api& api) {
  HMODULE module = load_wininet();
  if (!module) return false;
#define LK_WININET_RESOLVE(name)                                                            \
  api.name = reinterpret_cast<decltype(&::name)>(GetProcAddress(module, #name)); \
  if (!api.name) return false;
  LK_WININET_FUNCTIONS(LK_WININET_RESOLVE)
#undef LK_WININET_RESOLVE
  return true;
}

}  // namespace

const wininet_api* wininet() {
  static wininet_api api;
  static DWORD load_error = resolve(api) ? 0 : (GetLastError() ? GetLastError() : ERROR_PROC_NOT_FOUND);
  if (load_error) {
    SetLastError(load_error);
    return nullptr;
  }
  return &api;
}

}  // namespace lk

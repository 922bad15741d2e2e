// msi.dll's entry points through the launcher's late-bound library.
#include "prerequisites/msi_api.h"

#include "foundation/library_loader.h"

namespace prq {

// Resolves the four installer functions on the first call and keeps them in a function-local
// static, so the lookup runs once, even with several threads; callers test available() before
// using a pointer.
const msi_api& msi() {
  static msi_api api = [] {
    msi_api a;
    lk::late_bound_library& lib = lk::msi_library();
    a.set_internal_ui = lib.function_as<decltype(a.set_internal_ui)>("MsiSetInternalUI");
    a.set_external_ui = lib.function_as<decltype(a.set_external_ui)>("MsiSetExternalUIW");
    a.enable_log = lib.function_as<decltype(a.enable_log)>("MsiEnableLogW");
    a.install_product = lib.function_as<decltype(a.install_product)>("MsiInstallProductW");
    return a;
  }();
  return api;
}

}  // namespace prq

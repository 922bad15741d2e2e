// QueryInterface over a list of interface entries.
#include "engine/com_object.h"

namespace lkengine {

HRESULT ref_counted::query(REFIID iid, void** out, std::initializer_list<interface_entry> entries) {
  if (!out) return E_POINTER;
  *out = nullptr;
  for (const auto& e : entries) {
    if (IsEqualGUID(iid, *e.iid) || IsEqualGUID(iid, IID_IUnknown)) {
      *out = e.pointer;
      e.pointer->AddRef();
      return S_OK;
    }
  }
  return E_NOINTERFACE;
}

}  // namespace lkengine

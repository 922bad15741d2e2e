// Reference counting and QueryInterface for the reference engine's objects:
// an object lists the interfaces it answers and is deleted at its last
// Release. Kept to the engine; the launcher's own objects are not counted.
#pragma once
#include <windows.h>
#include <objbase.h>

#include <initializer_list>

namespace lkengine {

struct interface_entry {
  const GUID* iid;
  IUnknown* pointer;
};

class ref_counted {
 public:
  virtual ~ref_counted() = default;
  ULONG add_ref() { return ULONG(InterlockedIncrement(&refs_)); }
  ULONG release() {
    LONG left = InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return ULONG(left);
  }
  // Answers IUnknown with the first entry and every listed identifier.
  HRESULT query(REFIID iid, void** out, std::initializer_list<interface_entry> entries);

 private:
  LONG refs_ = 1;
};

}  // namespace lkengine

// Puts the IUnknown members into a class whose interfaces are listed in its
// own `interfaces(iid, out)` member.
#define LKENGINE_IUNKNOWN                                                               \
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return interfaces(iid, out); } \
  ULONG STDMETHODCALLTYPE AddRef() override { return add_ref(); }                       \
  ULONG STDMETHODCALLTYPE Release() override { return release(); }

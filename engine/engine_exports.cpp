// The engine library's exports: the class object and the type-library
// registration the launcher calls around the engine's life.
#include <windows.h>

#include "engine/engine_objects.h"
#include "engine/session.h"
#include "contracts/engine_interfaces.h"

using namespace lkengine;

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  if (HRESULT hr = current_session().call(L"DllGetClassObject", {guid_text(clsid), guid_text(iid)})) return hr;
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!IsEqualGUID(clsid, engine_abi::clsid_engine)) return CLASS_E_CLASSNOTAVAILABLE;
  IClassFactory* factory = new_class_factory();
  HRESULT hr = factory->QueryInterface(iid, out);
  factory->Release();
  return hr;
}

// The reference engine has no type library of its own to register; a fault
// named "InstallEngineTypelib" makes it report failure.
extern "C" BYTE WINAPI InstallEngineTypelib(BYTE no_engine) {
  HRESULT code = S_OK;
  current_session().note(L"InstallEngineTypelib", {dec(no_engine)});
  return current_session().fault_for(L"InstallEngineTypelib", &code) ? 0 : 1;
}

extern "C" void WINAPI RemoveEngineTypelib() { current_session().note(L"RemoveEngineTypelib"); }

// The reference engine's objects: the class factory and everything the
// launcher reaches from it. Each operation logs its call with its arguments
// and may fail by an injected fault before it does its work.
#pragma once
#include <windows.h>

#include "contracts/engine_interfaces.h"

namespace lkengine {

// A new class factory for the engine class (one reference).
IClassFactory* new_class_factory();

// Installs the package (support component slot 42); events is the
// launcher's transfer-event sink. Returns the run's HRESULT.
HRESULT run_installation(IUnknown* events);

}  // namespace lkengine

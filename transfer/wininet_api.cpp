// Loads WinINet on first use and resolves every entry point the download
// classes need; a library without one of them counts as not loaded.
#include "transfer/wininet_api.h"

#include <cstring>

#include "foundation/library_loader.h"

namespace lk {
namespace {

HMODULE load_wininet() { return wininet_library().module(); }

// The entry points' names in the order of the table's members, one after
// the other, each with its terminator.
#define LK_WININET_NAME(name) #name "\0"
const char kNames[] = LK_WININET_FUNCTIONS(LK_WININET_NAME);
#undef LK_WININET_NAME

// The table is a row of function pointers, one per name, filled in order.
#define LK_WININET_ONE(name) +1
static_assert(sizeof(wininet_api) == (0 LK_WININET_FUNCTIONS(LK_WININET_ONE)) * sizeof(FARPROC),
              "the table holds one pointer per name");
#undef LK_WININET_ONE

bool resolve(wininet_api& api) {
  HMODULE module = load_wininet();
  if (!module) return false;
  char* slot = reinterpret_cast<char*>(&api);
  for (const char* name = kNames; *name; name += std::strlen(name) + 1, slot += sizeof(FARPROC)) {
    FARPROC entry = GetProcAddress(module, name);
    if (!entry) return false;
    std::memcpy(slot, &entry, sizeof(entry));  // copied, as the members' types differ
  }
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

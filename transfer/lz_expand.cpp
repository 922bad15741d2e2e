// LZ32 is loaded from the system folder by its full path, never through the
// search path, so a planted lz32.dll beside the launcher is not picked up.
#include "transfer/lz_expand.h"

#include <windows.h>

namespace lk {
namespace {

typedef INT(WINAPI* lz_open_fn)(LPWSTR, LPOFSTRUCT, WORD);
typedef LONG(WINAPI* lz_copy_fn)(INT, INT);
typedef void(WINAPI* lz_close_fn)(INT);

struct library {
  HMODULE h = nullptr;
  ~library() {
    if (h) FreeLibrary(h);
  }
};

HMODULE load_lz32() {
  wchar_t dir[MAX_PATH];
  UINT n = GetSystemDirectoryW(dir, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return nullptr;
  stringx path(dir);
  path.add_backslash().append(L"lz32.dll");
  return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace

long lz_expand_file(const stringx& source, const stringx& target) {
  library lib;
  lib.h = load_lz32();
  if (!lib.h) return -1;
  lz_open_fn lz_open = reinterpret_cast<lz_open_fn>(GetProcAddress(lib.h, "LZOpenFileW"));
  lz_copy_fn lz_copy = reinterpret_cast<lz_copy_fn>(GetProcAddress(lib.h, "LZCopy"));
  lz_close_fn lz_close = reinterpret_cast<lz_close_fn>(GetProcAddress(lib.h, "LZClose"));
  if (!lz_open || !lz_copy || !lz_close) return -1;
  stringx src(source), dst(target);
  OFSTRUCT src_of = {}, dst_of = {};
  INT in = lz_open(&src[0], &src_of, OF_READ | OF_SHARE_DENY_WRITE);
  if (in < 0) return -1;
  INT out = lz_open(&dst[0], &dst_of, OF_CREATE | OF_WRITE);
  if (out < 0) {
    lz_close(in);
    return -1;
  }
  LONG copied = lz_copy(in, out);
  lz_close(in);
  lz_close(out);
  return copied;
}

}  // namespace lk

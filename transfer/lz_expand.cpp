// LZ32 is loaded on first use from the system folder by its full path, never
// through the search path, so a planted lz32.dll beside the launcher is not
// picked up; it stays loaded for later entries.
#include "transfer/lz_expand.h"

#include <windows.h>

#include "foundation/library_loader.h"

namespace lk {
namespace {

typedef INT(WINAPI* lz_open_fn)(LPWSTR, LPOFSTRUCT, WORD);
typedef LONG(WINAPI* lz_copy_fn)(INT, INT);
typedef void(WINAPI* lz_close_fn)(INT);

late_bound_library& lz32() {
  static late_bound_library library("lz32.dll");
  return library;
}

}  // namespace

long lz_expand_file(const stringx& source, const stringx& target) {
  lz_open_fn lz_open = lz32().function_as<lz_open_fn>("LZOpenFileW");
  lz_copy_fn lz_copy = lz32().function_as<lz_copy_fn>("LZCopy");
  lz_close_fn lz_close = lz32().function_as<lz_close_fn>("LZClose");
  if (!lz_open || !lz_copy || !lz_close) return -1;
  // LZOpenFileW only reads the name it is given, though its parameter is
  // not declared const.
  OFSTRUCT src_of = {}, dst_of = {};
  INT in = lz_open(const_cast<LPWSTR>(source.c_str()), &src_of, OF_READ | OF_SHARE_DENY_WRITE);
  if (in < 0) return -1;
  INT out = lz_open(const_cast<LPWSTR>(target.c_str()), &dst_of, OF_CREATE | OF_WRITE);
  if (out < 0) {
    lz_close(in);
    return -1;
  }
  LONG copied = lz_copy(in, out);
  lz_close(in);
  lz_close(out);
  // Nothing usable was written: take the empty or partial output away again.
  if (copied <= 0) DeleteFileW(target.c_str());
  return copied;
}

}  // namespace lk

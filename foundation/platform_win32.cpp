// The real Win32 side of platform.h.
#include <windows.h>
#include <oleauto.h>

#include "foundation/platform.h"

namespace lk {
namespace platform {

// Passes text conversion, last-error access and system strings through to Win32, keeping no state
// of its own.
unsigned long last_error() { return GetLastError(); }
void set_last_error(unsigned long code) { SetLastError(code); }

int multibyte_to_wide(unsigned code_page, const char* src, int src_len, wchar_t* dst, int dst_len) {
  // A null dst forces its length to 0, and the API then returns the size needed instead of
  // writing; a src_len of -1 counts the terminator in.
  return MultiByteToWideChar(code_page, 0, src, src_len, dst, dst ? dst_len : 0);
}

int wide_to_multibyte(unsigned code_page, const wchar_t* src, int src_len, char* dst, int dst_len) {
  return WideCharToMultiByte(code_page, 0, src, src_len, dst, dst ? dst_len : 0, nullptr, nullptr);
}

unsigned thread_ansi_code_page() { return CP_THREAD_ACP; }

wchar_t* alloc_system_string(const wchar_t* text, unsigned length) { return SysAllocStringLen(text, length); }
void free_system_string(wchar_t* bstr) { SysFreeString(bstr); }

}  // namespace platform
}  // namespace lk

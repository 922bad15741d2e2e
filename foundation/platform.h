// The thin layer between pure code and Win32: the thread's last error,
// code-page conversion and system strings. The product build implements it
// with the real API (platform_win32.cpp); the host build with portable code
// (platform_host.cpp), so that pure code can run under sanitizers.
#pragma once
#include <cstddef>

namespace lk {
namespace platform {

// GetLastError / SetLastError of the calling thread.
unsigned long last_error();
void set_last_error(unsigned long code);

// MultiByteToWideChar / WideCharToMultiByte for every code page but the
// UTF-16 ones (1200/1201 are handled by the callers). With a null or zero
// destination they return the count needed; 0 means failure.
int multibyte_to_wide(unsigned code_page, const char* src, int src_len, wchar_t* dst, int dst_len);
int wide_to_multibyte(unsigned code_page, const wchar_t* src, int src_len, char* dst, int dst_len);

// The thread's ANSI code page (CP_THREAD_ACP) as a number for the calls above.
unsigned thread_ansi_code_page();

// SysAllocStringLen / SysFreeString.
wchar_t* alloc_system_string(const wchar_t* text, unsigned length);
void free_system_string(wchar_t* bstr);

}  // namespace platform
}  // namespace lk

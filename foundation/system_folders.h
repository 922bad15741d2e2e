// Where the system keeps things: the Windows, system, 32-bit and native
// system folders, the user's temporary folder and desktop. Every folder is
// given with a trailing backslash.
#pragma once
#include "foundation/stringx.h"

namespace lk {

// GetWindowsDirectoryW, or with shared GetSystemWindowsDirectoryW where the
// kernel has it (the shared folder of a terminal server). Throws
// lk::win32_exception when the system call fails.
stringx windows_folder(bool shared = false);

// The four folders below are asked once per process; the first failing
// system call throws lk::win32_exception.
stringx system_folder();
// <Windows>\syswow64\ on 64-bit Windows, else empty.
stringx syswow64_folder();
// <Windows>\sysnative\ (the native system folder seen from a 32-bit
// process) in a WoW64 process, else empty.
stringx sysnative_folder();

// The system folder joined with name.
stringx system_file(const wchar_t* name);

// GetTempPathW. On Windows 9x the folder must take a new file ("123.tmp"),
// else <Windows>\temp\ is used. Throws lk::win32_exception when
// GetTempPathW fails.
stringx user_temp_folder();

// The user's desktop, normalised; a single backslash when the shell cannot
// name it.
stringx desktop_folder();

}  // namespace lk

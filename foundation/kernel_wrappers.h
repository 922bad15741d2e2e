// The kernel's file functions reached by name: each wrapper looks up the wide
// entry point in kernel32 at every call and falls back to the ANSI one (path
// in the thread's ANSI code page) only where the wide one is missing.
#pragma once
#include <windows.h>

namespace lk {

// CreateDirectoryW / CreateDirectoryA; nonzero on success, else the thread's
// last error says why.
BOOL create_directory(const wchar_t* path, SECURITY_ATTRIBUTES* security);

// CreateFileW / CreateFileA; the handle or INVALID_HANDLE_VALUE.
HANDLE create_file(const wchar_t* path, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security,
                   DWORD disposition, DWORD flags_and_attributes, HANDLE template_file);

// DeleteFileW / DeleteFileA; nonzero on success.
BOOL delete_file(const wchar_t* path);

// FindFirstFileW / FindFirstFileA (whose names are converted into the wide
// record); the search handle or INVALID_HANDLE_VALUE.
HANDLE find_first_file(const wchar_t* path, WIN32_FIND_DATAW* data);

// GetFileAttributesW / GetFileAttributesA; INVALID_FILE_ATTRIBUTES on failure.
DWORD get_file_attributes(const wchar_t* path);

// Test seam for systems without the wide entry points (Windows 9x): while
// set, the wrappers behave as if kernel32 lacked them and take the ANSI path.
void hide_wide_kernel_entries_for_testing(bool hide);

}  // namespace lk

// A stand-in system library for the library-search tests: planted beside a
// program under a system library's name, it leaves the marker file
// "planted_<name>_loaded.txt" beside itself (name: its own file name
// without the extension, in lower case) when anything loads it.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  wchar_t own[MAX_PATH], path[MAX_PATH + 64];
  DWORD n = GetModuleFileNameW(instance, own, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return TRUE;
  DWORD folder = n, dot = n;
  while (folder > 0 && own[folder - 1] != L'\\') --folder;
  for (DWORD i = folder; i < n; ++i)
    if (own[i] == L'.') dot = i;
  own[dot] = 0;
  // Only the kernel: the plant may itself carry the name of a library above it.
  for (DWORD i = folder; i < dot; ++i)
    if (own[i] >= L'A' && own[i] <= L'Z') own[i] = wchar_t(own[i] - L'A' + L'a');
  lstrcpynW(path, own, int(folder) + 1);
  lstrcatW(path, L"planted_");
  lstrcatW(path, own + folder);
  lstrcatW(path, L"_loaded.txt");
  HANDLE h = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  return TRUE;
}

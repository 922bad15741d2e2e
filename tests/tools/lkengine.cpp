// A stand-in LKSetup.dll for the end-to-end tests of the launcher's spine:
// it acts while it is being loaded, driven by words of the process's own
// command line (the launcher passes them on), so a test can see what a
// copy of the launcher was started with and choose the code it exits with.
//   /lkengine_report:PATH   write "module=<this DLL>" and "command=<line>" (UTF-8)
//   /lkengine_signal:PATH   create PATH (empty)
//   /lkengine_waitfor:PATH  wait until PATH exists (at most 30 s)
//   /lkengine_exit:N        end the process at once with exit code N
//   /lkengine_refuse        fail the load (the launcher's own failure path,
//                           with its clean-up, follows)
// Without these two the load succeeds and the launcher goes on.
#include <windows.h>

#include <string>

#include "tests/tools/tool_text.h"

namespace {

// The value of the first word that starts with name, up to the next blank.
bool word_value(const std::wstring& line, const wchar_t* name, std::wstring* value) {
  size_t at = line.find(name);
  if (at == std::wstring::npos) return false;
  at += lstrlenW(name);
  size_t end = line.find(L' ', at);
  *value = line.substr(at, end == std::wstring::npos ? end : end - at);
  return true;
}

// Returns whether the load may succeed.
bool act(HINSTANCE self) {
  std::wstring line = GetCommandLineW();
  std::wstring v;
  if (word_value(line, L"/lkengine_report:", &v)) {
    wchar_t module[MAX_PATH] = L"";
    GetModuleFileNameW(self, module, MAX_PATH);
    write_utf8_file(v, std::wstring(L"module=") + module + L"\ncommand=" + line + L"\n");
  }
  if (word_value(line, L"/lkengine_signal:", &v)) write_utf8_file(v, L"");
  if (word_value(line, L"/lkengine_waitfor:", &v)) {
    for (int i = 0; i < 300 && GetFileAttributesW(v.c_str()) == INVALID_FILE_ATTRIBUTES; ++i) Sleep(100);
  }
  if (word_value(line, L"/lkengine_exit:", &v)) {
    // The launcher never frees this library now, so it moves out of the
    // launcher's temporary folder into the user's (a loaded library may be
    // renamed, not deleted), and the first launcher can remove the folder.
    wchar_t module[MAX_PATH] = L"", temp[MAX_PATH] = L"";
    GetModuleFileNameW(self, module, MAX_PATH);
    GetTempPathW(MAX_PATH, temp);
    std::wstring target = std::wstring(temp) + L"lkengine-" + std::to_wstring(GetCurrentProcessId()) + L".dll";
    MoveFileExW(module, target.c_str(), MOVEFILE_REPLACE_EXISTING);
    // TerminateProcess, not ExitProcess: no other library is told to detach
    // while this one still holds the loader.
    TerminateProcess(GetCurrentProcess(), UINT(_wtoi(v.c_str())));
  }
  return line.find(L"/lkengine_refuse") == std::wstring::npos;
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) return act(instance) ? TRUE : FALSE;
  return TRUE;
}

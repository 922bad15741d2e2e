// The built setup.exe loaded for its resources (dialog templates, icon,
// string table), for tests that make the launcher's windows.
#pragma once
#include <windows.h>

#include "foundation/stringx.h"

inline HMODULE launcher_module() {
  static HMODULE module = [] {
    wchar_t exe[MAX_PATH] = L"";
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    stringx path = stringx(exe).path_directory(true) + L"..\\bin\\setup.exe";
    return LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  }();
  return module;
}

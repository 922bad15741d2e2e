// The Windows Installer functions of the in-process installation, from
// msi.dll in the system folder, loaded at their first use.
#pragma once
#include <windows.h>
#include <msi.h>

namespace prq {

struct msi_api {
  INSTALLUILEVEL(WINAPI* set_internal_ui)(INSTALLUILEVEL level, HWND* window) = nullptr;
  INSTALLUI_HANDLERW(WINAPI* set_external_ui)(INSTALLUI_HANDLERW handler, DWORD filter, LPVOID context) = nullptr;
  UINT(WINAPI* enable_log)(DWORD mode, LPCWSTR file, DWORD attributes) = nullptr;
  UINT(WINAPI* install_product)(LPCWSTR package, LPCWSTR command_line) = nullptr;
  bool available() const { return set_internal_ui && set_external_ui && enable_log && install_product; }
};

// The functions; all null when msi.dll cannot be loaded from the system folder.
const msi_api& msi();

}  // namespace prq

// Switch-driven child program for process and prerequisite tests. Switches
// run in the order given:
//   /exit:N          exit code (decimal, may be negative; default 0)
//   /sleep:MS        sleep
//   /child:CMD       start CMD (the rest of the command line) and go on
//   /regwrite:HIVE\KEY|NAME|DATA   write a REG_SZ value (HKCU or HKLM)
//   /hold:PATH|MS    open PATH without sharing (retrying while another
//                    handle keeps it out), hold it MS, close it
//   /touch:PATH      create PATH (empty)
//   /window:MS       show a top-level window for MS
//   /argsto:PATH     write the whole command line to PATH (UTF-8)
//   /showto:PATH     write the show state it was started with to PATH
//   /waitfor:PATH|MS wait until PATH exists (at most MS; default a minute)
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<std::wstring> split(const std::wstring& s, wchar_t sep) {
  std::vector<std::wstring> out;
  size_t start = 0;
  for (;;) {
    size_t at = s.find(sep, start);
    out.push_back(s.substr(start, at == std::wstring::npos ? at : at - start));
    if (at == std::wstring::npos) return out;
    start = at + 1;
  }
}

void write_utf8(const std::wstring& path, const std::wstring& text) {
  int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), nullptr, 0, nullptr, nullptr);
  std::string s(size_t(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), &s[0], n, nullptr, nullptr);
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD done = 0;
  WriteFile(h, s.data(), DWORD(s.size()), &done, nullptr);
  CloseHandle(h);
}

void start(const std::wstring& cmd) {
  STARTUPINFOW si = {sizeof si};
  PROCESS_INFORMATION pi = {};
  std::vector<wchar_t> buf(cmd.begin(), cmd.end());
  buf.push_back(0);
  if (CreateProcessW(nullptr, buf.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  }
}

void reg_write(const std::wstring& value_line) {
  auto parts = split(value_line, L'|');
  if (parts.size() < 3) return;
  std::wstring key = parts[0];
  HKEY root = HKEY_CURRENT_USER;
  if (key.compare(0, 5, L"HKLM\\") == 0) root = HKEY_LOCAL_MACHINE;
  key = key.substr(5);
  HKEY h;
  if (RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &h, nullptr) == ERROR_SUCCESS) {
    RegSetValueExW(h, parts[1].c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(parts[2].c_str()),
                   DWORD((parts[2].size() + 1) * sizeof(wchar_t)));
    RegCloseKey(h);
  }
}

void show_window(DWORD ms) {
  HWND w = CreateWindowExW(0, L"STATIC", L"lkchild window", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100,
                           nullptr, nullptr, nullptr, nullptr);
  DWORD end = GetTickCount() + ms;
  while (GetTickCount() < end) {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
    Sleep(20);
  }
  DestroyWindow(w);
}

std::wstring show_state() {
  STARTUPINFOW si = {sizeof si};
  GetStartupInfoW(&si);
  return std::to_wstring((si.dwFlags & STARTF_USESHOWWINDOW) ? si.wShowWindow : SW_SHOWDEFAULT);
}

void wait_for(const std::wstring& value_line) {
  auto parts = split(value_line, L'|');
  DWORD limit = parts.size() > 1 ? DWORD(_wtoi(parts[1].c_str())) : 60000;
  DWORD start = GetTickCount();
  while (GetFileAttributesW(parts[0].c_str()) == INVALID_FILE_ATTRIBUTES && GetTickCount() - start < limit) Sleep(20);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  int code = 0;
  const wchar_t* line = GetCommandLineW();
  for (int i = 1; i < argc; ++i) {
    std::wstring a = argv[i];
    auto value = [&](const wchar_t* name) { return a.substr(wcslen(name)); };
    if (a.rfind(L"/exit:", 0) == 0) code = _wtoi(value(L"/exit:").c_str());
    else if (a.rfind(L"/sleep:", 0) == 0) Sleep(DWORD(_wtoi(value(L"/sleep:").c_str())));
    else if (a.rfind(L"/regwrite:", 0) == 0) reg_write(value(L"/regwrite:"));
    else if (a.rfind(L"/touch:", 0) == 0) write_utf8(value(L"/touch:"), L"");
    else if (a.rfind(L"/window:", 0) == 0) show_window(DWORD(_wtoi(value(L"/window:").c_str())));
    else if (a.rfind(L"/argsto:", 0) == 0) write_utf8(value(L"/argsto:"), line);
    else if (a.rfind(L"/showto:", 0) == 0) write_utf8(value(L"/showto:"), show_state());
    else if (a.rfind(L"/waitfor:", 0) == 0) wait_for(value(L"/waitfor:"));
    else if (a.rfind(L"/hold:", 0) == 0) {
      auto parts = split(value(L"/hold:"), L'|');
      // The caller polls the file to learn when it is held; its brief handle
      // can make this exclusive open fail, so keep trying for a while.
      HANDLE h = INVALID_HANDLE_VALUE;
      for (int tries = 0; h == INVALID_HANDLE_VALUE && tries < 2000; ++tries) {
        h = CreateFileW(parts[0].c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE) Sleep(5);
      }
      Sleep(parts.size() > 1 ? DWORD(_wtoi(parts[1].c_str())) : 1000);
      CloseHandle(h);
    } else if (a.rfind(L"/child:", 0) == 0) {
      // The child's command line is the rest of ours after "/child:".
      const wchar_t* at = wcsstr(line, L"/child:");
      start(at + 7);
      break;
    }
  }
  return code;
}

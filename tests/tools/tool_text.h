// Text output of the test helpers: one UTF-8 field of a tab-separated line,
// and a whole UTF-8 file.
#pragma once
#include <windows.h>

#include <string>

// UTF-8 of a wide text, with tabs and line breaks made blanks so the field
// cannot break the line it stands in.
inline std::string utf8_field(const std::wstring& w) {
  int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), int(w.size()), nullptr, 0, nullptr, nullptr);
  std::string s(size_t(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.c_str(), int(w.size()), &s[0], n, nullptr, nullptr);
  for (char& c : s)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return s;
}

// Writes `text` as UTF-8 to `path`, replacing the file; false when the file
// cannot be written.
inline bool write_utf8_file(const std::wstring& path, const std::wstring& text) {
  int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), nullptr, 0, nullptr, nullptr);
  std::string s(size_t(n), '\0');
  if (n) WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), &s[0], n, nullptr, nullptr);
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD done = 0;
  bool ok = WriteFile(h, s.data(), DWORD(s.size()), &done, nullptr) && done == s.size();
  CloseHandle(h);
  return ok;
}

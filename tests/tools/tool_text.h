// Text output of the test helpers: one UTF-8 field of a tab-separated line.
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

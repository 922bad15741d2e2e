// Test helpers: print the launcher's strings readably in assertion messages
// (the host build's wchar_t is 16 bits, so gtest's own wide printing is not used).
#pragma once
#include <ostream>
#include <string>

#include "foundation/stringx.h"

template <class T>
inline void PrintTo(const _stringx<T>& s, std::ostream* os) { *os << '"' << lk::to_utf8(s.c_str(), s.size()) << '"'; }

inline std::string u8(const stringx& s) { return lk::to_utf8(s); }
inline std::string u8(const wchar_t* s) { return lk::to_utf8(s, lk::wlen(s)); }

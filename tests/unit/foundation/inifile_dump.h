// Test helper: the whole model of an inifilex as one readable line,
// "[name]{key}={value}..." with every section and entry in order, so a test
// compares structure, order and exact spelling in one assertion.
#pragma once
#include <string>

#include "foundation/inifile.h"

inline std::string dump_ini(const inifilex& ini, bool skip_empty_bare = false) {
  std::string out;
  for (const auto& s : ini) {
    out += "[" + lk::to_utf8(s.first) + "]";
    for (const auto& e : s.second) {
      if (skip_empty_bare && e.first.empty() && e.second.empty()) continue;
      out += "{" + lk::to_utf8(e.first) + "}={" + lk::to_utf8(e.second) + "}";
    }
  }
  return out;
}

// A table of texts for the transfer estimates' tests, with the built-in
// English texts unless a test replaces one. Its filling follows the seam's
// contract in the simplest way: "%N" by number, printf conversions in order.
#pragma once
#include <map>

#include "transfer/transfer_strings.h"

class fake_transfer_strings : public lk::transfer_strings {
 public:
  std::map<unsigned, stringx> texts = {
      {lk::kStringHourUnit, L"hr"},       {lk::kStringMinuteUnit, L"min"},
      {lk::kStringSecondUnit, L"sec"},    {lk::kStringMegabytes, L"MB"},
      {lk::kStringKilobytes, L"KB"},      {lk::kStringTimeLeftPrefix, L"Estimated time remaining: "},
      {lk::kStringTransferLine, L"%d %s of %d %s downloaded at %01d.%01d %s%s"},
      {lk::kStringPerSecond, L"/s"},
  };

  stringx text(unsigned id) const override {
    auto it = texts.find(id);
    return it == texts.end() ? stringx() : it->second;
  }
  stringx fill_positional(const stringx& templ, const wchar_t* const* args, int count) const override {
    return fill(templ, [&](const wchar_t*& p, int&) -> stringx {
      if (*p < L'1' || *p > L'9') return stringx(L"%") + *p++;
      int n = *p++ - L'1';
      return n < count ? stringx(args[n]) : stringx(L"?");
    });
  }
  stringx fill_in_order(const stringx& templ, const wchar_t* const* args, int count) const override {
    return fill(templ, [&](const wchar_t*& p, int& next) -> stringx {
      if (*p == L'%') return stringx(*p++ == L'%' ? L"%" : L"");
      while (*p && !(*p == L'd' || *p == L's' || *p == L'u')) ++p;
      if (*p) ++p;
      return next < count ? stringx(args[next++]) : stringx();
    });
  }

 private:
  template <class Marker>
  static stringx fill(const stringx& templ, Marker marker) {
    stringx out;
    int next = 0;
    for (const wchar_t* p = templ.c_str(); *p;) {
      if (*p != L'%' || !p[1]) { out += *p++; continue; }
      ++p;
      out += marker(p, next);
    }
    return out;
  }
};

// lktrace: writes a trace with the launcher's own trace code, for the
// end-to-end tests of the trace decoder. Switches, in order:
//   /events                  every event entry once (with passwords set)
//   /entry:cat|sub|details   one entry; \r \n \t \\ in details are escapes
//   /many:tag:count          count entries "Many|tag|n=<i>"
// Exit code 0 when the trace is on, 3 when it is off.
#include <windows.h>

#include "foundation/stringx.h"
#include "reporting/trace.h"

namespace {

stringx unescape(const stringx& s) {
  stringx out;
  for (int i = 0; i < s.length(); ++i) {
    wchar_t c = s[std::size_t(i)];
    if (c == L'\\' && i + 1 < s.length()) {
      wchar_t n = s[std::size_t(++i)];
      c = n == L'r' ? L'\r' : n == L'n' ? L'\n' : n == L't' ? L'\t' : n;
    }
    out.push_back(c);
  }
  return out;
}

void all_events() {
  lk::trace::exe_process_begin(L"lktrace.exe");
  lk::trace::copy_disk1_file_begin(L"D:\\disk1\\setup.ini", L"C:\\Temp\\{X}\\setup.ini");
  lk::trace::copy_disk1_file_end(0, L"D:\\disk1\\setup.ini", L"C:\\Temp\\{X}\\setup.ini");
  lk::trace::copy_disk1_file_end(long(0x80070003), L"D:\\disk1\\data1.cab", L"C:\\Temp\\{X}\\data1.cab");
  lk::trace::cab_open_request r;
  r.header_path = L"C:\\Temp\\{X}\\data1.hdr";
  r.user = L"setupuser";
  r.password = L"TopSecret1";
  r.proxy_user = L"proxyuser";
  r.proxy_password = L"ProxySecret2";
  lk::trace::open_cab_begin(r);
  lk::trace::open_cab_end(long(0x80004005), r);
  lk::trace::deleter_delete_file(L"C:\\Temp\\{X}\\setup.ini");
  lk::trace::deleter_delete_folder(L"C:\\Temp\\{X}");
  lk::trace::unhandled_exception(-5001, 0xC0000005, L"The engine stopped");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  lk::start_tracing();
  for (int i = 1; i < argc; ++i) {
    stringx arg(argv[i]);
    if (arg == L"/events") {
      all_events();
    } else if (arg.starts_with(L"/entry:")) {
      stringx rest = arg.substr(7);
      int a = rest.find(L'|'), b = rest.find(L'|', a + 1);
      if (a < 0 || b < 0) return 2;
      LKTracingInternal_TraceEx(rest.substr(0, a).c_str(), rest.substr(a + 1, b - a - 1).c_str(), L"%s",
                                unescape(rest.substr(b + 1)).c_str());
    } else if (arg.starts_with(L"/many:")) {
      stringx rest = arg.substr(6);
      int colon = rest.find(L':');
      if (colon < 0) return 2;
      stringx tag = rest.substr(0, colon);
      long count = lk::wcs_to_long(rest.c_str() + colon + 1, nullptr, 10);
      for (long n = 0; n < count; ++n) LKTracingInternal_TraceEx(L"Many", tag.c_str(), L"n=%ld", n);
    } else {
      return 2;
    }
  }
  return lk::tracing_enabled() ? 0 : 3;
}

// The WinINet entry points the download classes call, resolved once from the
// library at first use so that the launcher does not load it at start-up.
#pragma once
#include <windows.h>
#include <wininet.h>

namespace lk {

#define LK_WININET_FUNCTIONS(X)                                                                      \
  X(InternetOpenW) X(InternetCloseHandle) X(InternetSetStatusCallbackW) X(InternetCanonicalizeUrlW) \
  X(InternetCrackUrlW) X(InternetConnectW) X(HttpOpenRequestW) X(HttpSendRequestW)                  \
  X(InternetOpenUrlW) X(InternetReadFile) X(HttpQueryInfoW) X(InternetQueryOptionW)                 \
  X(InternetGetConnectedState) X(InternetAutodial) X(InternetErrorDlg) X(InternetQueryDataAvailable) X(InternetReadFileExA)      \
  X(InternetCombineUrlW)

struct wininet_api {
#define LK_WININET_MEMBER(name) decltype(&::name) name;
  LK_WININET_FUNCTIONS(LK_WININET_MEMBER)
#undef LK_WININET_MEMBER
};

// The resolved table, or null when the library or one of its entry points
// cannot be loaded (the system's last error says why).
const wininet_api* wininet();

}  // namespace lk

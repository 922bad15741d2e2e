// A WinINet session handle shared by reference count: copies share the
// handle, and the last holder to let go closes it.
#pragma once
#include <windows.h>
#include <wininet.h>

namespace lk {

class inet_session {
 public:
  inet_session() = default;
  inet_session(const inet_session& other);
  inet_session& operator=(const inet_session& other);
  ~inet_session() { release(); }

  // Opens a new session with the system's internet-open; false (cause in
  // the system's last error) when no handle is returned.
  bool open(const wchar_t* agent, DWORD access_type, const wchar_t* proxy, const wchar_t* bypass, DWORD flags);
  // Drops this holder's share; the handle closes when no holder is left.
  void release();
  HINTERNET handle() const { return handle_; }

 private:
  HINTERNET handle_ = nullptr;
  long* count_ = nullptr;
};

// WinINet's major version (global option 40), 0 when it cannot be read.
DWORD wininet_major_version();

}  // namespace lk

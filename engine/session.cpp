// The engine session, its call log and fault lookup.
#include "engine/session.h"

#include <objbase.h>

#include <cwchar>
#include <vector>

#include "foundation/scoped_handles.h"
#include "foundation/url_user_info.h"

namespace lkengine {
namespace {

std::wstring log_path(const session& s) {
  wchar_t buffer[MAX_PATH * 2];
  DWORD n = GetEnvironmentVariableW(L"LKSETUP_CALL_LOG", buffer, MAX_PATH * 2);
  // For a value that does not fit, the function returns the size it needs, so the upper bound
  // sends that case to the header's path too.
  if (n > 0 && n < MAX_PATH * 2) return buffer;
  return s.test.call_log;
}

void append_line(const std::wstring& path, const std::wstring& line) {
  if (path.empty()) return;
  // The first call only measures. The length is passed explicitly, so no terminator is counted and
  // the line ending can follow directly.
  int bytes = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), int(line.size()), nullptr, 0, nullptr, nullptr);
  std::vector<char> text(std::size_t(bytes) + 2);
  WideCharToMultiByte(CP_UTF8, 0, line.c_str(), int(line.size()), text.data(), bytes, nullptr, nullptr);
  text[std::size_t(bytes)] = '\r';
  text[std::size_t(bytes) + 1] = '\n';
  // Opened and closed for each line, and the text goes out with its line ending in a single
  // append, so other processes can write to the same log in between.
  lk::scoped_file_handle f(CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!f.valid()) return;
  DWORD written = 0;
  WriteFile(f.get(), text.data(), DWORD(text.size()), &written, nullptr);
}

std::wstring beside_module(HMODULE module, const wchar_t* name) {
  wchar_t path[MAX_PATH];
  DWORD n = GetModuleFileNameW(module, path, MAX_PATH);
  // A result of MAX_PATH means a truncated path. The empty name returned then makes
  // read_test_directives fall back to its defaults.
  if (n == 0 || n >= MAX_PATH) return L"";
  std::wstring p(path, n);
  return p.substr(0, p.find_last_of(L'\\') + 1) + name;
}

// A slow call for tests that watch the launcher's windows meanwhile: the
// thread keeps handling its messages, as an engine busy with its own work
// and windows does.
void wait_handling_messages(DWORD ms) {
  const DWORD start = GetTickCount();
  // The unsigned subtraction stays right when the tick counter wraps, and the condition keeps ms -
  // spent below from going under zero.
  for (DWORD spent = 0; spent < ms; spent = GetTickCount() - start) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, ms - spent, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        // Posted again so that the launcher's own message loop still sees the quit; the rest of
        // the delay is dropped.
        PostQuitMessage(int(msg.wParam));
        return;
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
}

}  // namespace

session& current_session() {
  // Created on first use and not deleted, so it remains usable while other static objects are
  // destroyed at exit.
  static session* s = [] {
    session* created = new session;
    HMODULE self = nullptr;
    // Finds the module that contains this function, which need not be the process's program; the
    // reference count is unchanged, so there is nothing to release.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&current_session), &self);
    created->module = self;
    // Before the launcher names its header, test directives come from the
    // header that lies beside the engine (the package's own folder).
    created->test = read_test_directives(beside_module(self, L"data1.hdr"));
    return created;
  }();
  return *s;
}

void session::note(const wchar_t* name, std::initializer_list<std::wstring> args) {
  std::wstring line = name;
  // The log is left on disk: a URL's password never goes into it.
  for (const auto& a : args) line += L"|" + lk::url_user_info::mask_passwords(a);
  append_line(log_path(*this), line);
}

bool session::fault_for(const wchar_t* name, HRESULT* code) {
  // Counts the call even when no fault matches, as ordinals refer to occurrences, starting at 1.
  // The first matching entry in the list wins.
  int n = ++call_counts[name];
  for (const auto& f : test.faults) {
    if (_wcsicmp(f.call.c_str(), name) == 0 && (f.ordinal == 0 || f.ordinal == n)) {
      *code = f.code;
      return true;
    }
  }
  return false;
}

HRESULT session::call(const wchar_t* name, std::initializer_list<std::wstring> args) {
  // Logged before the delay and the fault, so a slow call already shows in the log while it waits.
  note(name, args);
  const int n = call_counts[name] + 1;  // fault_for counts this call below
  // Matching delays add up: "*:100;engine.7:3000" holds engine.7 for about 3100 ms. The "*" works
  // for delays only, since fault_for compares names literally.
  for (const auto& d : test.call_delays)
    if ((d.call == L"*" || _wcsicmp(d.call.c_str(), name) == 0) && (d.ordinal == 0 || d.ordinal == n))
      wait_handling_messages(DWORD(d.code));
  HRESULT code = S_OK;
  if (fault_for(name, &code)) {
    // Written with note, not call, so the fault line is neither counted nor open to a fault
    // itself.
    note(L"fault", {name, hex(DWORD(code))});
    return code;
  }
  return S_OK;
}

std::wstring session::property(const std::wstring& name) const {
  // The map's keys have to be stored through the same upper-casing, or they are not found here.
  auto it = properties.find(upper(name));
  return it == properties.end() ? std::wstring() : it->second;
}

std::wstring hex(DWORD v) {
  wchar_t b[16];
  swprintf(b, 16, L"0x%08lX", static_cast<unsigned long>(v));
  return b;
}

std::wstring dec(long v) {
  wchar_t b[16];
  swprintf(b, 16, L"%ld", v);
  return b;
}

std::wstring guid_text(REFGUID g) {
  // The braced text takes 38 characters and a terminator, so 40 is enough.
  wchar_t b[40];
  StringFromGUID2(g, b, 40);
  return b;
}

std::wstring masked(const wchar_t* secret) {
  // A null pointer is logged like an empty password, as "<0 chars>".
  return L"<" + dec(long(secret ? wcslen(secret) : 0)) + L" chars>";
}

std::wstring upper(std::wstring s) {
  for (auto& c : s)
    if (c >= L'a' && c <= L'z') c = wchar_t(c - 32);
  return s;
}

}  // namespace lkengine

// The process launcher. Every handle it opens is closed before it returns;
// the handles of the processes waited for are held until then, so that their
// identifiers cannot be given to new processes while the family is searched.
#include "foundation/process_launch.h"

#include <shellapi.h>

#include <utility>
#include <vector>

#include "foundation/os_error.h"
#include "foundation/process_tree.h"
#include "foundation/scoped_handles.h"

namespace lk {

namespace {

// Starts a program by one of two routes that fill the same started_process, then waits for it if
// asked, and after its end for the processes it started. The waits run through
// wait_dispatching_messages, and wait_result turns their outcome into a launch_result with its
// cause in last_os_error. The exit code kept here is written only once the launched process has
// ended, so a failed start or a time-out of that wait leaves the earlier value.
DWORD exit_code_of_last_wait = 0;

struct started_process {
  scoped_kernel_handle process;
  DWORD pid = 0;
};

bool start_through_shell(const stringx& application, const stringx& parameters, const stringx& folder, int show,
                         DWORD extra_flags, const stringx& verb, started_process& out) {
  SHELLEXECUTEINFOW info = {};
  info.cbSize = sizeof info;
  // SEE_MASK_NOCLOSEPROCESS is added whatever the caller passes, because without it the shell
  // returns no process handle to wait on.
  info.fMask = extra_flags | SEE_MASK_NOCLOSEPROCESS;
  info.lpVerb = verb.empty() ? nullptr : verb.c_str();
  info.lpFile = application.c_str();
  info.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
  info.lpDirectory = folder.empty() ? nullptr : folder.c_str();
  info.nShow = show;
  BOOL ok = ShellExecuteExW(&info);
  INT_PTR instance = reinterpret_cast<INT_PTR>(info.hInstApp);
  scoped_kernel_handle process(info.hProcess);
  if (!ok && instance <= 31) {
    last_os_error = std::int32_t(instance);
    return false;
  }
  out.pid = process.valid() ? GetProcessId(process.get()) : 0;
  out.process.reset(process.release());
  return true;
}

bool start_directly(const stringx& application, const stringx& parameters, const stringx& folder, int show,
                    DWORD extra_flags, started_process& out) {
  stringx command = application;
  command.quote_if_spaced();
  if (!parameters.empty()) {
    if (!command.empty()) command.append(L" ");
    command.append(parameters);
  }
  STARTUPINFOW si = {};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = WORD(show);
  PROCESS_INFORMATION pi = {};
  // CreateProcessW may write into the command line: the string's own buffer,
  // which is contiguous and terminated, serves.
  if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, extra_flags, nullptr,
                      folder.empty() ? nullptr : folder.c_str(), &si, &pi)) {
    last_os_error = std::int32_t(GetLastError());
    return false;
  }
  scoped_kernel_handle thread(pi.hThread);
  out.process.reset(pi.hProcess);
  out.pid = pi.dwProcessId;
  return true;
}

// Turns a wait's outcome into the launcher's result.
int wait_result(DWORD wait) {
  if (wait == WAIT_OBJECT_0) return launch_ok;
  if (wait == WAIT_TIMEOUT) {
    // The wait itself sets no error; a cause of 0 would read as success.
    last_os_error = ERROR_TIMEOUT;
    return launch_timed_out;
  }
  last_os_error = std::int32_t(GetLastError());
  return launch_wait_failed;
}

// Asks for the next process only when the current one has ended, so processes started in the
// meantime are found too. Each wait gets the full timeout_ms: with 60000 and three children this
// can last 180 seconds.
int wait_for_family(const started_process& root, DWORD timeout_ms, bool descendants) {
  process_family family(root.pid, root.process.get(), descendants);
  std::vector<scoped_kernel_handle> held;
  for (DWORD pid = family.next_started(); pid; pid = family.next_started()) {
    scoped_kernel_handle child(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    if (!child.valid()) child.reset(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, pid));
    if (!child.valid()) continue;  // ended meanwhile
    int r = wait_result(wait_dispatching_messages(child.get(), timeout_ms));
    if (r != launch_ok) return r;
    held.push_back(std::move(child));
  }
  return launch_ok;
}

}  // namespace

DWORD wait_dispatching_messages(HANDLE object, DWORD timeout_ms) {
  ULONGLONG start = GetTickCount64();
  bool quit = false;
  WPARAM quit_code = 0;
  DWORD result;
  for (;;) {
    DWORD remaining = INFINITE;
    if (timeout_ms != INFINITE) {
      ULONGLONG spent = GetTickCount64() - start;
      // Time is counted from the start, so messages do not extend the limit: 300 ms into 1000
      // leaves 700. The comparison comes first because the unsigned subtraction would wrap once
      // the limit has passed.
      remaining = spent >= timeout_ms ? 0 : DWORD(timeout_ms - spent);
    }
    // With one object, WAIT_OBJECT_0 + 1 means waiting input. MWMO_INPUTAVAILABLE also reports
    // messages that an earlier peek has seen but left queued, which would otherwise not wake the
    // wait.
    result = MsgWaitForMultipleObjectsEx(1, &object, remaining, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (result != WAIT_OBJECT_0 + 1) break;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        // Only noted here: posting it again inside the loop would make PeekMessageW deliver it
        // over and over.
        quit = true;
        quit_code = msg.wParam;
        continue;
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  // A quit request belongs to the caller's own message loop.
  if (quit) PostQuitMessage(int(quit_code));
  // An abandoned mutex has still been acquired, so it counts as signalled.
  if (result == WAIT_ABANDONED_0) result = WAIT_OBJECT_0;
  return result;
}

int launch_process(const stringx& application, const stringx& parameters, const stringx& folder, unsigned flags,
                   DWORD timeout_ms, int show_state, DWORD extra_flags, const stringx& verb) {
  last_os_error = 0;
  started_process proc;
  bool started = (flags & launch_through_shell)
                     ? start_through_shell(application, parameters, folder, show_state, extra_flags, verb, proc)
                     : start_directly(application, parameters, folder, show_state, extra_flags, proc);
  if (!started) return launch_not_started;
  if (proc.process.valid()) WaitForInputIdle(proc.process.get(), 1000);

  // The order matters: 4 becomes 6 here and 7 on the next line.
  if (flags & launch_wait_descendants) flags |= launch_wait_children;
  if (flags & launch_wait_children) flags |= launch_wait;
  // The shell may have handed the file to a running program (a browser, for
  // a URL) and give no process: there is nothing to wait for then.
  if (!(flags & launch_wait) || timeout_ms == 0 || !proc.process.valid()) return launch_ok;

  int r = wait_result(wait_dispatching_messages(proc.process.get(), timeout_ms));
  if (r != launch_ok) return r;
  DWORD code = 0;
  if (!GetExitCodeProcess(proc.process.get(), &code)) {
    last_os_error = std::int32_t(GetLastError());
    return launch_wait_failed;
  }
  // Stored before the family wait, so it remains the launched process's own code even if a child
  // times out.
  exit_code_of_last_wait = code;
  if (flags & launch_wait_children) return wait_for_family(proc, timeout_ms, (flags & launch_wait_descendants) != 0);
  return launch_ok;
}

DWORD last_exit_code() { return exit_code_of_last_wait; }

}  // namespace lk

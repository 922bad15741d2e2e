// Test runner: starts a command in a job, waits (with a time limit) until
// every process of the job has ended, and reports the full 32-bit exit code
// of the first process and every visible top-level window that a process of
// the job showed. Wine truncates exit codes to 8 bits; this does not.
//
//   lkrun.exe <result-file> <timeout-ms> "<command line>" [/first-window]
// The command line is one argument, so that it reaches CreateProcess exactly.
// With /first-window (for benchmarks) the job is ended as soon as one of its
// processes shows a visible window, and first_window_ms tells when that was,
// counted from CreateProcess and looked for every 2 ms.
#include <windows.h>

#include "tests/tools/tool_text.h"

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

struct window_seen {
  DWORD pid;
  std::wstring cls, title;
};

std::vector<DWORD> job_processes(HANDLE job) {
  std::vector<char> buf(sizeof(JOBOBJECT_BASIC_PROCESS_ID_LIST) + 256 * sizeof(ULONG_PTR));
  auto* list = reinterpret_cast<JOBOBJECT_BASIC_PROCESS_ID_LIST*>(buf.data());
  std::vector<DWORD> pids;
  if (QueryInformationJobObject(job, JobObjectBasicProcessIdList, list, DWORD(buf.size()), nullptr))
    for (DWORD i = 0; i < list->NumberOfProcessIdsInList; ++i) pids.push_back(DWORD(list->ProcessIdList[i]));
  return pids;
}

struct enum_ctx {
  std::set<DWORD> pids;
  std::set<HWND>* known;
  std::vector<window_seen>* seen;
};

BOOL CALLBACK on_window(HWND hwnd, LPARAM lp) {
  auto* ctx = reinterpret_cast<enum_ctx*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (!ctx->pids.count(pid) || !IsWindowVisible(hwnd) || ctx->known->count(hwnd)) return TRUE;
  ctx->known->insert(hwnd);
  wchar_t cls[256] = L"", title[512] = L"";
  GetClassNameW(hwnd, cls, 256);
  GetWindowTextW(hwnd, title, 512);
  ctx->seen->push_back({pid, cls, title});
  return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  bool first_window = argc == 5 && wcscmp(argv[4], L"/first-window") == 0;
  if (argc != 4 && !first_window) {
    fprintf(stderr, "usage: lkrun <result-file> <timeout-ms> <command line> [/first-window]\n");
    return 2;
  }
  const wchar_t* result_file = argv[1];
  DWORD timeout = wcstoul(argv[2], nullptr, 10);
  std::wstring cmd = argv[3];

  HANDLE job = CreateJobObjectW(nullptr, nullptr);
  STARTUPINFOW si = {sizeof si};
  PROCESS_INFORMATION pi = {};
  std::vector<wchar_t> cmdbuf(cmd.begin(), cmd.end());
  cmdbuf.push_back(0);
  if (!CreateProcessW(nullptr, cmdbuf.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr, &si, &pi)) {
    FILE* f = _wfopen(result_file, L"w");
    if (f) { fprintf(f, "start_error=%lu\n", GetLastError()); fclose(f); }
    return 3;
  }
  AssignProcessToJobObject(job, pi.hProcess);
  ResumeThread(pi.hThread);

  std::set<HWND> known;
  std::vector<window_seen> seen;
  LARGE_INTEGER frequency, started, shown = {};
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&started);
  DWORD start = GetTickCount();
  bool timed_out = false;
  std::set<DWORD> all_pids = {pi.dwProcessId};
  for (;;) {
    std::vector<DWORD> pids = job_processes(job);
    enum_ctx ctx{std::set<DWORD>(pids.begin(), pids.end()), &known, &seen};
    ctx.pids.insert(pi.dwProcessId);
    all_pids.insert(pids.begin(), pids.end());
    EnumWindows(on_window, reinterpret_cast<LPARAM>(&ctx));
    if (first_window && !seen.empty()) {
      QueryPerformanceCounter(&shown);
      TerminateJobObject(job, 0);
      break;
    }
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION acc = {};
    QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &acc, sizeof acc, nullptr);
    bool first_done = WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0;
    if (first_done && acc.ActiveProcesses == 0) break;
    if (first_done && pids.empty()) break;
    if (GetTickCount() - start > timeout) {
      timed_out = true;
      TerminateJobObject(job, 0xDEAD);
      break;
    }
    Sleep(first_window ? 2 : 30);
  }
  DWORD code = 0;
  WaitForSingleObject(pi.hProcess, 5000);
  GetExitCodeProcess(pi.hProcess, &code);

  FILE* f = _wfopen(result_file, L"w");
  if (!f) return 4;
  fprintf(f, "exit=%ld\n", long(code));
  fprintf(f, "timed_out=%d\n", timed_out ? 1 : 0);
  fprintf(f, "processes=%u\n", unsigned(all_pids.size()));
  if (shown.QuadPart)
    fprintf(f, "first_window_ms=%.1f\n", double(shown.QuadPart - started.QuadPart) * 1000.0 / double(frequency.QuadPart));
  for (const auto& w : seen)
    fprintf(f, "window=%lu\t%s\t%s\n", w.pid, utf8_field(w.cls).c_str(), utf8_field(w.title).c_str());
  fclose(f);
  return 0;
}

// Process listings (Toolhelp, or PSAPI with ntdll for the parent) and the
// family search over them. Reads only; opens processes for their times.
#include "foundation/process_tree.h"

#include <tlhelp32.h>

#include "foundation/library_loader.h"
#include "foundation/scoped_handles.h"

namespace lk {

namespace {

// Lists the system's processes by one of two methods and picks from that list the relatives of a
// launched program. list_processes turns to the second method when the first returns false.
// process_family keeps its findings between calls: each next_started takes a fresh listing, grows
// a temporary family from the recorded members, and records the one process it returns. Creation
// times, read through short-lived query handles, weed out processes whose parent identifier has
// been reused.
HANDLE open_for_query(DWORD pid) {
  HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (!h) h = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, pid);  // before Vista
  return h;
}

}  // namespace

bool process_creation_time(HANDLE process, ULONGLONG& created) {
  FILETIME c, e, k, u;
  if (!process || !GetProcessTimes(process, &c, &e, &k, &u)) return false;
  created = (ULONGLONG(c.dwHighDateTime) << 32) | c.dwLowDateTime;
  return true;
}

bool list_processes_toolhelp(std::vector<process_entry>& out) {
  typedef HANDLE(WINAPI * snapshot_fn)(DWORD, DWORD);
  typedef BOOL(WINAPI * walk_fn)(HANDLE, LPPROCESSENTRY32W);
  HMODULE kernel = GetModuleHandleW(L"kernel32");
  auto snapshot = reinterpret_cast<snapshot_fn>(GetProcAddress(kernel, "CreateToolhelp32Snapshot"));
  auto first = reinterpret_cast<walk_fn>(GetProcAddress(kernel, "Process32FirstW"));
  auto next = reinterpret_cast<walk_fn>(GetProcAddress(kernel, "Process32NextW"));
  if (!snapshot || !first || !next) return false;
  scoped_kernel_handle snap(snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snap.valid()) return false;
  PROCESSENTRY32W e = {};
  // Process32FirstW fails unless the size is set beforehand.
  e.dwSize = sizeof e;
  for (BOOL more = first(snap.get(), &e); more; more = next(snap.get(), &e)) {
    out.push_back({e.th32ProcessID, e.th32ParentProcessID, stringx(e.szExeFile)});
    e.dwSize = sizeof e;
  }
  return true;
}

bool list_processes_psapi(std::vector<process_entry>& out) {
  typedef BOOL(WINAPI * enum_fn)(DWORD*, DWORD, DWORD*);
  struct basic_information {  // PROCESS_BASIC_INFORMATION
    LONG exit_status;
    void* peb;
    ULONG_PTR affinity;
    LONG base_priority;
    ULONG_PTR pid;
    ULONG_PTR parent_pid;
  };
  typedef LONG(WINAPI * query_fn)(HANDLE, int, void*, ULONG, ULONG*);
  auto enum_processes = psapi_library().function_as<enum_fn>("EnumProcesses");
  auto query = reinterpret_cast<query_fn>(
      GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess"));
  if (!enum_processes || !query) return false;
  std::vector<DWORD> pids(1024);
  DWORD bytes = 0;
  for (;;) {
    if (!enum_processes(pids.data(), DWORD(pids.size() * sizeof(DWORD)), &bytes)) return false;
    if (bytes < pids.size() * sizeof(DWORD)) break;
    pids = std::vector<DWORD>(pids.size() * 2);  // a full buffer may have cut the list
  }
  for (std::size_t i = 0; i < bytes / sizeof(DWORD); ++i) {
    const DWORD pid = pids[i];
    scoped_kernel_handle h(open_for_query(pid));
    if (!h.valid()) continue;
    basic_information info = {};
    if (query(h.get(), 0 /* ProcessBasicInformation */, &info, sizeof info, nullptr) < 0) continue;
    out.push_back({pid, DWORD(info.parent_pid), stringx()});
  }
  return true;
}

std::vector<process_entry> list_processes() {
  std::vector<process_entry> list;
  if (!list_processes_toolhelp(list)) {
    list.clear();
    list_processes_psapi(list);
  }
  return list;
}

process_family::process_family(DWORD root_pid, HANDLE root_process, bool descendants) : descendants_(descendants) {
  // The root counts as a member from the start, so it is a parent to search from but is not
  // returned itself. Without a readable time the age test is skipped for its children.
  member root = {root_pid, false, 0};
  root.has_time = process_creation_time(root_process, root.created);
  members_.push_back(root);
}

const process_family::member* process_family::find_member(DWORD pid) const {
  for (const member& m : members_)
    if (m.pid == pid) return &m;
  return nullptr;
}

bool process_family::qualifies(const process_entry& p, const member& parent, member& out) const {
  if (p.exe_name.contains(L"PSTORES.EXE")) return false;
  out = {p.pid, false, 0};
  scoped_kernel_handle h(open_for_query(p.pid));
  // A process that cannot be opened has no time and passes without the age test. With a parent
  // created at 500, one created at 300 is rejected and one at 500 accepted.
  out.has_time = h.valid() && process_creation_time(h.get(), out.created);
  // A parent identifier can outlive its process and be given to another;
  // a "child" older than its parent is not one.
  return !(out.has_time && parent.has_time && out.created < parent.created);
}

DWORD process_family::next_started() {
  std::vector<process_entry> list = list_processes();
  // With descendants, the family grows through living processes first, so
  // that a grandchild whose parent still runs is found through it.
  std::vector<member> family = members_;
  bool grew = true;
  while (grew) {
    grew = false;
    for (const process_entry& p : list) {
      if (p.pid == 0 || p.pid == p.parent_pid) continue;
      bool known = false;
      for (const member& m : family) known = known || m.pid == p.pid;
      if (known) continue;
      const member* parent = nullptr;
      for (const member& m : family)
        if (m.pid == p.parent_pid) parent = &m;
      if (!parent || (!descendants_ && parent->pid != members_[0].pid)) continue;
      member candidate;
      if (!qualifies(p, *parent, candidate)) continue;
      family.push_back(candidate);
      grew = descendants_;
    }
  }
  DWORD best = 0;
  const member* chosen = nullptr;
  for (const member& m : family) {
    if (find_member(m.pid)) continue;  // the root, or returned before
    if (!chosen || m.pid < best) {
      best = m.pid;
      chosen = &m;
    }
  }
  if (!chosen) return 0;
  members_.push_back(*chosen);
  return best;
}

}  // namespace lk

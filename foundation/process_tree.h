// The processes of the system with their parents, and the search for the
// processes that a launched program started (its children, or all its
// descendants), for waiting until a whole installation has ended.
#pragma once
#include <windows.h>

#include <vector>

#include "foundation/stringx.h"

namespace lk {

struct process_entry {
  DWORD pid;
  DWORD parent_pid;
  stringx exe_name;  // empty when the listing gives no names
};

// A Toolhelp snapshot. False when the kernel lacks the Toolhelp calls or the
// snapshot fails.
bool list_processes_toolhelp(std::vector<process_entry>& out);
// EnumProcesses (PSAPI) with the parent from NtQueryInformationProcess;
// processes that cannot be opened are left out; no names.
bool list_processes_psapi(std::vector<process_entry>& out);
// Toolhelp where the kernel offers it, else PSAPI; in the listing's order.
std::vector<process_entry> list_processes();

// The processes started by one root process. Each call of next_started
// returns one that has not been returned before: a process whose parent is
// the root (with descendants, the root or any process of its family seen
// so far, so a chain survives the exit of a middle process), that is not
// PSTORES.EXE, and that was created no earlier than its parent when both
// times can be read. The lowest identifier wins.
class process_family {
 public:
  process_family(DWORD root_pid, HANDLE root_process, bool descendants);
  // 0 when no such process runs.
  DWORD next_started();

 private:
  struct member {
    DWORD pid;
    bool has_time;
    ULONGLONG created;
  };
  const member* find_member(DWORD pid) const;
  bool qualifies(const process_entry& p, const member& parent, member& out) const;

  bool descendants_;
  std::vector<member> members_;  // the root and every process returned
};

// The creation time of a process as a 64-bit FILETIME value.
bool process_creation_time(HANDLE process, ULONGLONG& created);

}  // namespace lk

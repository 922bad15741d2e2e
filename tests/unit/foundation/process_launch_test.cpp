/*
 * Starts a helper program whose switches make it sleep, start children, leave a marker file or
 * exit with a code, and judges from outside what launch_process did. Whether the marker exists at
 * the moment of return shows whether the call waited. Exit code and error are shared state that
 * another launch can overwrite, so they are read before the next one. The process tree test checks
 * the listings and the child search directly, with a process it creates itself.
 */
#include "foundation/process_launch.h"

#include <shellapi.h>

#include <gtest/gtest.h>

#include "foundation/os_error.h"
#include "foundation/process_tree.h"
#include "tests/unit/foundation/bad_names.h"
#include "tests/unit/foundation/sysinfo_support.h"
#include "tests/unit/foundation/test_text.h"

namespace {

using sysinfo_test::file_exists;
using sysinfo_test::temp_dir;
using sysinfo_test::tools_dir;

stringx lkchild() { return tools_dir() + L"lkchild.exe"; }
// Nothing inside is escaped, which is enough for paths because a Windows file name cannot contain
// a quotation mark.
stringx quoted(const stringx& s) { return L"\"" + s + L"\""; }

// Waits until a marker that a still running program writes has appeared,
// so that no test leaves a program behind in its folder.
bool eventually_exists(const stringx& path, DWORD ms = 8000) {
  // The default 8000 ms gives 160 looks, 50 ms apart, and one more after the last sleep. Only the
  // sleeps are counted, so the real wait can be somewhat longer.
  for (DWORD waited = 0; waited < ms; waited += 50) {
    if (file_exists(path)) return true;
    Sleep(50);
  }
  return file_exists(path);
}

int launch(const stringx& params, unsigned flags, DWORD timeout = INFINITE) {
  return lk::launch_process(lkchild(), params, stringx(), flags, timeout, SW_HIDE, 0, stringx());
}

TEST(ProcessLaunchTest, TimeOutReturnsMinus3AndLeavesTheProgramRunning) {
  temp_dir dir;
  stringx marker = dir.file(L"done.txt");
  ULONGLONG start = GetTickCount64();
  // The 400 ms limit and the 4000 ms sleep lie far apart, so that the bound of 3500 ms below still
  // tells them apart on a slow machine.
  EXPECT_EQ(launch(L"/sleep:4000 /touch:" + marker, lk::launch_wait, 400), lk::launch_timed_out);
  ULONGLONG spent = GetTickCount64() - start;
  EXPECT_EQ(lk::last_os_error, ERROR_TIMEOUT) << "a time-out must not read as success";
  EXPECT_LT(spent, 3500u) << "returned after the time-out, not after the program";
  EXPECT_FALSE(file_exists(marker));
  EXPECT_TRUE(eventually_exists(marker)) << "the program kept running and finished";
}

TEST(ProcessLaunchTest, WaitKeepsTheWholeExitCode) {
  // As an unsigned 32-bit value this code is 0xFFFFEC77, so cutting it to 8 or 16 bits would lose
  // it. The return value says only that the launch and the wait succeeded, not what the program
  // answered.
  EXPECT_EQ(launch(L"/exit:-5001", lk::launch_wait), lk::launch_ok);
  EXPECT_EQ(std::int32_t(lk::last_exit_code()), -5001);
  EXPECT_EQ(launch(L"/exit:3010", lk::launch_wait), lk::launch_ok);
  EXPECT_EQ(lk::last_exit_code(), 3010u);
  // A time-out of 0 means no wait, whatever the flags.
  temp_dir dir;
  stringx marker = dir.file(L"m.txt");
  EXPECT_EQ(launch(L"/sleep:500 /touch:" + marker, lk::launch_wait_children, 0), lk::launch_ok);
  EXPECT_FALSE(file_exists(marker));
  EXPECT_TRUE(eventually_exists(marker));
}

// A program that starts a child (or a chain) and exits at once; the last
// process sleeps and then leaves a marker.
TEST(ProcessLaunchTest, WaitsForChildrenAndDescendantsAsTheFlagsSay) {
  struct wait_case {
    unsigned flags;
    int chain;  // processes between the launched one and the marker writer
    bool marker_on_return;
  };
  // The false rows matter as much as the true ones: they show that a flag waits no deeper than it
  // says.
  const wait_case cases[] = {
      {lk::launch_wait, 1, false},
      {lk::launch_wait | lk::launch_wait_children, 1, true},
      {lk::launch_wait | lk::launch_wait_children, 2, false},  // a grandchild is no child
      {lk::launch_wait_descendants, 2, true},                  // 4 implies 2 and 1
      {lk::launch_wait_descendants, 3, true},
  };
  for (const wait_case& c : cases) {
    temp_dir dir;
    stringx marker = dir.file(L"done.txt");
    stringx params;
    // Each /child switch adds one generation: with chain 1 the launched program's child writes the
    // marker, with chain 2 its grandchild, with chain 3 its great-grandchild.
    for (int i = 1; i < c.chain; ++i) params += L"/child:" + quoted(lkchild()) + L" ";
    params += L"/child:" + quoted(lkchild()) + L" /sleep:1000 /touch:" + marker;
    // The limit of 20000 ms is far above the 1000 ms sleep, so it only keeps a faulty wait from
    // hanging the run.
    EXPECT_EQ(launch(params, c.flags, 20000), lk::launch_ok) << "flags " << c.flags << " chain " << c.chain;
    EXPECT_EQ(file_exists(marker), c.marker_on_return) << "flags " << c.flags << " chain " << c.chain;
    EXPECT_TRUE(eventually_exists(marker));
  }
}

TEST(ProcessLaunchTest, ChildTimeOutIsReportedToo) {
  temp_dir dir;
  stringx marker = dir.file(L"done.txt");
  stringx params = L"/child:" + quoted(lkchild()) + L" /sleep:1500 /touch:" + marker;
  // The launched program exits at once, so the 400 ms run out during the wait for its child, which
  // sleeps for 1500 ms.
  EXPECT_EQ(launch(params, lk::launch_wait_children, 400), lk::launch_timed_out);
  EXPECT_TRUE(eventually_exists(marker));
}

TEST(ProcessLaunchTest, ShellOpenWaitsOnlyWithFlag1) {
  temp_dir dir;
  stringx marker = dir.file(L"done.txt");
  stringx params = L"/sleep:800 /touch:" + marker;
  EXPECT_EQ(lk::launch_process(lkchild(), params, stringx(), lk::launch_through_shell, INFINITE, SW_HIDE,
                               SEE_MASK_FLAG_NO_UI, L"open"),
            lk::launch_ok);
  EXPECT_FALSE(file_exists(marker)) << "flag 8 alone must not wait";
  EXPECT_TRUE(eventually_exists(marker));

  // The first run's marker must go, or the check after the waiting launch would pass without any
  // wait.
  DeleteFileW(marker.c_str());
  EXPECT_EQ(lk::launch_process(lkchild(), params + L" /exit:42", stringx(), lk::launch_through_shell | lk::launch_wait,
                               INFINITE, SW_HIDE, SEE_MASK_FLAG_NO_UI, L"open"),
            lk::launch_ok);
  EXPECT_TRUE(file_exists(marker));
  EXPECT_EQ(lk::last_exit_code(), 42u);
}

TEST(ProcessLaunchTest, MissingProgramIsNotStarted) {
  temp_dir dir;
  stringx missing = dir.file(L"no such program.exe");
  EXPECT_EQ(lk::launch_process(missing, L"/x", stringx(), lk::launch_wait, INFINITE, SW_HIDE, 0, stringx()),
            lk::launch_not_started);
  EXPECT_EQ(lk::last_os_error, ERROR_FILE_NOT_FOUND);
  // SEE_MASK_FLAG_NO_UI keeps the shell from showing an error box, which would hold up an
  // unattended run.
  EXPECT_EQ(lk::launch_process(missing, stringx(), stringx(), lk::launch_through_shell, INFINITE, SW_HIDE,
                               SEE_MASK_FLAG_NO_UI, L"open"),
            lk::launch_not_started);
  // The shell reports success as a value above 32; a missing file gives a small one such as 2.
  // This is a different scale from the Win32 error checked after the direct launch.
  EXPECT_GT(lk::last_os_error, 0) << "the shell's instance value";
  EXPECT_LE(lk::last_os_error, 31);
}

TEST(ProcessLaunchTest, CommandLineQuotesASpacedProgramAndUsesTheFolder) {
  temp_dir dir;
  stringx sub = dir.file(L"dir with space");
  CreateDirectoryW(sub.c_str(), nullptr);
  // Both the folder and the file name contain spaces. Unquoted, the command line would be split at
  // the first one and the part ending in "dir" tried as the program.
  stringx exe = sub + L"\\lk child.exe";
  ASSERT_TRUE(CopyFileW(lkchild().c_str(), exe.c_str(), FALSE));
  // A relative file name lands in the working folder given.
  EXPECT_EQ(lk::launch_process(exe, L"/argsto:args.txt", dir.path(), lk::launch_wait, 10000, SW_HIDE, 0, stringx()),
            lk::launch_ok);
  // Compares the exact command line the program received: the quoted path, one space, then the
  // parameters unchanged.
  EXPECT_EQ(sysinfo_test::read_text(dir.file(L"args.txt")), u8(quoted(exe) + L" /argsto:args.txt"));
  // Without an application the parameters are the whole command line.
  EXPECT_EQ(lk::launch_process(stringx(), quoted(exe) + L" /exit:7", stringx(), lk::launch_wait, 10000, SW_HIDE, 0,
                               stringx()),
            lk::launch_ok);
  EXPECT_EQ(lk::last_exit_code(), 7u);
}

TEST(ProcessTreeTest, BothListingsKnowAChildAndItsParent) {
  STARTUPINFOW si = {sizeof si};
  PROCESS_INFORMATION pi = {};
  stringx line = quoted(lkchild()) + L" /sleep:1500";
  // CreateProcessW may write into the command line, so it gets the string's own buffer and not a
  // constant pointer.
  ASSERT_TRUE(CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  // The process handle stays open until the end of the test: while it is held, Windows cannot give
  // the same pid to another process, so the comparisons below stay sound.
  CloseHandle(pi.hThread);
  for (int method = 0; method < 2; ++method) {
    std::vector<lk::process_entry> list;
    ASSERT_TRUE(method == 0 ? lk::list_processes_toolhelp(list) : lk::list_processes_psapi(list)) << method;
    bool found = false;
    for (const auto& p : list)
      if (p.pid == pi.dwProcessId) {
        found = true;
        EXPECT_EQ(p.parent_pid, GetCurrentProcessId()) << method;
        if (method == 0) {
          EXPECT_EQ(u8(p.exe_name), "lkchild.exe");
        }
      }
    EXPECT_TRUE(found) << "listing " << method;
  }
  // The family search returns the child once (earlier tests' programs may
  // still be ending beside it), then nothing.
  lk::process_family family(GetCurrentProcessId(), GetCurrentProcess(), false);
  // Only this child adds to seen, so 2 would mean it was returned twice. Other children merely use
  // up rounds, and the limit of 100 turns an endless search into a failure.
  int seen = 0, rounds = 0;
  for (DWORD pid = family.next_started(); pid && rounds < 100; pid = family.next_started(), ++rounds)
    seen += pid == pi.dwProcessId;
  EXPECT_EQ(seen, 1);
  EXPECT_LT(rounds, 100) << "the search must end";
  TerminateProcess(pi.hProcess, 0);
  CloseHandle(pi.hProcess);
}

TEST(ProcessLaunchTest, BadNamesAreNotStartedAndSayWhy) {
  temp_dir dir;
  for (const bad_name& b : bad_names(dir)) {
    // Neither starting value, 0 here or -100 for the result, meets the checks below, so a call
    // that throws or reports nothing fails them.
    lk::last_os_error = 0;
    int result = -100;
    EXPECT_NO_THROW(result = lk::launch_process(b.path, L"/x", stringx(), lk::launch_wait, 5000, SW_HIDE, 0, stringx()))
        << b.what;
    EXPECT_EQ(result, lk::launch_not_started) << b.what;
    EXPECT_NE(lk::last_os_error, 0) << b.what;

    // The shell would open a folder in a window of its own: that is its answer, not a failure.
    if (b.path.ends_with(L"folder.exe")) continue;
    // Cleared again, since the error left by the direct launch would otherwise satisfy the check
    // on the shell's.
    lk::last_os_error = 0;
    EXPECT_NO_THROW(result = lk::launch_process(b.path, stringx(), stringx(), lk::launch_through_shell, 5000, SW_HIDE,
                                                SEE_MASK_FLAG_NO_UI, L"open"))
        << b.what;
    EXPECT_EQ(result, lk::launch_not_started) << b.what;
    EXPECT_NE(lk::last_os_error, 0) << b.what;
  }
}

}  // namespace

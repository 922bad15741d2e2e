// Child programs: posix_spawnp with pipes on POSIX systems; on Windows the
// C runtime's _spawnvp, or _popen when the child reads its standard input.
#include "tools/lkpack/child_process.h"

#include <cstdio>

#ifdef _WIN32
#include <process.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

namespace lkpack {

#ifdef _WIN32

namespace {
// One argument quoted as the C runtime splits a command line.
std::string quoted_argument(const std::string& a) {
  std::string q = "\"";
  std::size_t slashes = 0;
  for (char c : a) {
    if (c == '\\') {
      ++slashes;
      continue;
    }
    q.append(c == '"' ? slashes * 2 + 1 : slashes, '\\');
    slashes = 0;
    q += c;
  }
  q.append(slashes * 2, '\\');
  return q + "\"";
}
}  // namespace

child_result run_child(const std::vector<std::string>& argv, const std::string& input) {
  child_result r;
  if (input.empty()) {
    std::vector<std::string> quoted;
    for (const std::string& a : argv) quoted.push_back(quoted_argument(a));
    std::vector<const char*> args;
    for (const std::string& a : quoted) args.push_back(a.c_str());
    args.push_back(nullptr);
    const intptr_t rc = _spawnvp(_P_WAIT, argv[0].c_str(), args.data());
    r.started = rc != -1;
    r.exit_code = int(rc);
    return r;
  }
  // _popen runs the line through cmd.exe, which needs the whole line quoted once more.
  std::string line = "\"";
  for (const std::string& a : argv) line += quoted_argument(a) + " ";
  line += "\"";
  FILE* p = _popen(line.c_str(), "wb");
  if (!p) return r;
  std::fwrite(input.data(), 1, input.size(), p);
  const int rc = _pclose(p);
  r.started = true;
  r.exit_code = rc;
  return r;
}

#else

child_result run_child(const std::vector<std::string>& argv, const std::string& input) {
  child_result r;
  int in[2], out[2];
  if (pipe(in) != 0) return r;
  if (pipe(out) != 0) {
    close(in[0]);
    close(in[1]);
    return r;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, out[1], 2);
  posix_spawn_file_actions_addclose(&actions, in[1]);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  close(out[1]);
  if (spawned == 0) {
    // The secret is small: it fits the pipe before the child reads it.
    for (std::size_t done = 0; done < input.size();) {
      const ssize_t n = write(in[1], input.data() + done, input.size() - done);
      if (n <= 0) break;
      done += std::size_t(n);
    }
  }
  close(in[1]);
  char buffer[4096];
  for (ssize_t n; spawned == 0 && (n = read(out[0], buffer, sizeof buffer)) > 0;) r.output.append(buffer, std::size_t(n));
  close(out[0]);
  if (spawned != 0) return r;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return r;
  r.started = !(WIFEXITED(status) && WEXITSTATUS(status) == 127 && r.output.empty());
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  return r;
}

#endif

}  // namespace lkpack

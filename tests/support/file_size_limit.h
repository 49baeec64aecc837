#pragma once

#include <QtGlobal>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <functional>

namespace quarn::test {

// Runs `work` in a forked child whose files may not grow past `limit` bytes: a write past it
// fails (EFBIG, SIGXFSZ ignored) halfway, as on a full disk. Returns the child's exit code
// (what `work` returned), or -1 when it did not exit normally. `work` runs without the test
// framework: report through the return value only.
inline int runWithFileSizeLimit(qint64 limit, const std::function<int()>& work) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit cap{rlim_t(limit), rlim_t(limit)};
    if (setrlimit(RLIMIT_FSIZE, &cap) != 0) _exit(101);
    _exit(work());
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace quarn::test

// Work run in a child process: to kill it at a chosen point (the crash
// tests), or to run it without root's rights (a read-only file is
// writable to root). The parent must hold no B-tree file open when it
// forks, or the child would share its connection.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

namespace test_process {

// The child's exit code, or -1 when it did not exit normally.
inline int runInChild(const std::function<int()>& body) {
  const pid_t child = fork();
  if (child == 0) _exit(body());
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs body in a child that calls ready() where it is to die; the parent
// kills it there with SIGKILL. True when it was killed at that point.
inline bool killWhenReady(const std::function<void(const std::function<void()>& ready)>& body) {
  int channel[2];
  if (pipe(channel) != 0) return false;
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    body([&] {
      const char signal = 1;
      if (write(channel[1], &signal, 1) == 1) {
        for (;;) pause();
      }
    });
    _exit(3);
  }
  close(channel[1]);
  char signal = 0;
  const bool reached = read(channel[0], &signal, 1) == 1;
  close(channel[0]);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  return reached && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Runs body in a child whose address space may grow by `bytes` only, so
// that an allocation beyond it fails there (std::bad_alloc) rather than
// passing unseen; the child's exit code, or -1. The sanitizers reserve far
// more address space than they use: callers skip under them.
inline int runWithMemoryLimit(rlim_t bytes, const std::function<int()>& body) {
  return runInChild([&] {
    long pages = 0;
    if (FILE* statm = fopen("/proc/self/statm", "r")) {
      if (fscanf(statm, "%ld", &pages) != 1) pages = 0;
      fclose(statm);
    }
    const rlimit limit{rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + bytes, RLIM_INFINITY};
    if (pages == 0 || setrlimit(RLIMIT_AS, &limit) != 0) return 100;
    return body();
  });
}

// Gives up root's rights, so that file permissions hold.
inline bool dropRoot() { return getuid() != 0 || (setgid(65534) == 0 && setuid(65534) == 0); }

}  // namespace test_process

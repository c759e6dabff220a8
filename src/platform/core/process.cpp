/*
 * Starts helper programs with their output sent into pipes, drains all the pipes from one poll
 * loop, then collects the exit codes. An index stands for the same program in the argument lists,
 * the runs and the results, which keeps the results in the order asked for.
 */
#include "platform/core/process.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {

namespace {

struct Running {
  pid_t pid = -1;
  int fd = -1;
};

// Starts one program with its output into a pipe; `r` tells of a failure to start.
Running Spawn(const std::vector<std::string>& argv, ProcessResult& r) {
  Running run;
  if (argv.empty()) {
    r.output = "no program to run";
    return run;
  }
  int fds[2];
  // Close-on-exec keeps programs started later in the batch from inheriting this pipe; a stray
  // copy of the write end would hold back end of file until they ended too.
  if (pipe2(fds, O_CLOEXEC) != 0) {
    r.output = std::string("cannot make a pipe: ") + std::strerror(errno);
    return run;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The duplicates made as 1 and 2 don't carry the close-on-exec flag, so they stay open in the
  // new program.
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // posix_spawn returns its error number, so the message below uses rc and not errno.
  int rc = posix_spawn(&run.pid, argv[0].c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While the parent held a write end, read could never report end of file.
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    run.pid = -1;
    r.output = "cannot run " + argv[0] + ": " + std::strerror(rc);
    return run;
  }
  r.started = true;
  run.fd = fds[0];
  return run;
}

}  // namespace

std::vector<ProcessResult> RunProcesses(const std::vector<std::vector<std::string>>& argvs, size_t maxOutputBytes) {
  std::vector<ProcessResult> results(argvs.size());
  std::vector<Running> runs;
  for (size_t i = 0; i < argvs.size(); ++i) runs.push_back(Spawn(argvs[i], results[i]));
  // Every pipe is read as its program writes, so none of them waits on a full pipe.
  while (true) {
    std::vector<pollfd> fds;
    std::vector<size_t> which;
    for (size_t i = 0; i < runs.size(); ++i)
      if (runs[i].fd >= 0) {
        fds.push_back({runs[i].fd, POLLIN, 0});
        // Finished runs are left out, so positions differ: with run 0 done, fds[0] belongs to run
        // 1.
        which.push_back(i);
      }
    if (fds.empty()) break;
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (size_t k = 0; k < fds.size(); ++k) {
      // Hang-up counts as well as data, since the read that follows then returns 0 and closes the
      // pipe.
      if (!fds[k].revents) continue;
      Running& run = runs[which[k]];
      ProcessResult& r = results[which[k]];
      char buf[4096];
      ssize_t n = read(run.fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        close(run.fd);
        run.fd = -1;
        continue;
      }
      // Past the limit the rest is read and dropped.
      size_t room = maxOutputBytes > r.output.size() ? maxOutputBytes - r.output.size() : 0;
      // With a limit of 10 and 8 bytes kept, a read of 4 adds only 2.
      r.output.append(buf, std::min(room, static_cast<size_t>(n)));
    }
  }
  for (auto& fd : runs)
    if (fd.fd >= 0) close(fd.fd);
  for (size_t i = 0; i < runs.size(); ++i) {
    // Passing -1 to waitpid would wait for any child.
    if (runs[i].pid < 0) continue;
    int status = 0;
    while (waitpid(runs[i].pid, &status, 0) < 0 && errno == EINTR) {
    }
    results[i].exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  return results;
}

ProcessResult RunProcess(const std::vector<std::string>& argv, size_t maxOutputBytes) {
  return RunProcesses({argv}, maxOutputBytes).front();
}

std::string ExecutableDir() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}

}  // namespace platform

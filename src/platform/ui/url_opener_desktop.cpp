// Web addresses go to the desktop's opener through an argument vector, never a shell string.
#include <spawn.h>
#include <sys/wait.h>

#include <thread>

#include "platform/core/log.h"
#include "platform/ui/url_launch.h"
#include "platform/ui/url_opener.h"

extern char** environ;

namespace platform {

bool LaunchUrl(const std::string& url) {
  const auto& cmd = UrlOpenerCommand();
  if (cmd.empty()) {
    Log::Error("OpenURL: no opener program set");
    return false;
  }
  std::vector<std::string> args = cmd;
  args.push_back(url);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
  if (rc != 0) {
    Log::Error("OpenURL: cannot start " + cmd[0]);
    return false;
  }
  // Reap the opener when it ends so it leaves no zombie.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

}  // namespace platform

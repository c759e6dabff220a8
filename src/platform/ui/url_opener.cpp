// Web addresses go to the desktop's opener through an argument vector.
#include "platform/ui/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <thread>

#include "platform/core/log.h"

extern char** environ;

namespace platform {

namespace {
std::vector<std::string>& Command() {
#ifdef __APPLE__
  static std::vector<std::string> cmd{"open"};
#else
  static std::vector<std::string> cmd{"xdg-open"};
#endif
  return cmd;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}
}  // namespace

bool IsOpenableUrl(std::string_view url) {
  if (url.empty() || url.size() > 4096) return false;
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7F) return false;
  size_t rest;
  if (StartsWithNoCase(url, "https://")) rest = 8;
  else if (StartsWithNoCase(url, "http://")) rest = 7;
  else return false;
  // A host must follow.
  return rest < url.size() && url[rest] != '/' && url[rest] != '?' && url[rest] != '#';
}

void SetUrlOpenerCommand(std::vector<std::string> argv) { Command() = std::move(argv); }
const std::vector<std::string>& UrlOpenerCommand() { return Command(); }

namespace {
bool g_logOnly = false;
}
void SetUrlOpenerLogOnly(bool logOnly) { g_logOnly = logOnly; }
bool UrlOpenerLogOnly() { return g_logOnly; }

bool OpenURL(const std::string& url) {
  if (!IsOpenableUrl(url)) {
    Log::Warning("OpenURL: refused to open '" + url.substr(0, 200) + "': only http and https addresses open");
    return false;
  }
  if (g_logOnly) {
    Log::Info("OpenURL: would open '" + url + "' (nothing is opened in a headless run)");
    return true;
  }
  const auto& cmd = Command();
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

// The game program: a window (or an offscreen target) on the content folder's platform scenes,
// driven by the player or by an input script.
#include <cstdio>
#include <string>

#include "platform/ui/shell.h"

int main(int argc, char** argv) {
  platform::ShellOptions options;
  std::string error;
  switch (platform::ParseShellOptions(argc, argv, options, error)) {
    case 1: std::fputs(platform::kShellUsage, stdout); return platform::shell_exit::Ok;
    case 2:
      std::fprintf(stderr, "escape: %s\n%s", error.c_str(), platform::kShellUsage);
      return platform::shell_exit::Usage;
    default: break;
  }
  platform::GameShell shell(options);
  return shell.Run();
}

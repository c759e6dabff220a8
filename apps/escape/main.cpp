// The game program: a window (or an offscreen target) on the content folder's platform scenes,
// driven by the player or by an input script.
#include <cstdio>
#include <string>

#include "platform/core/files.h"
#include "platform/ui/shell.h"

namespace {

void PrintUsage(std::FILE* out) {
  std::fputs("usage: escape [options]\n", out);
  std::fputs(platform::kShellOptionsHelp, out);
}

}  // namespace

int main(int argc, char** argv) {
  platform::ShellOptions options;
  options.programName = "escape";
  options.windowTitle = "Escape";
#ifdef ESCAPE_SOURCE_DIR
  // Runs from a build folder find the source tree's demo content.
  options.fallbackContent = std::string(ESCAPE_SOURCE_DIR) + "/content";
#endif
  std::string error;
  switch (platform::ParseShellOptions(argc, argv, options, error)) {
    case 1: PrintUsage(stdout); return platform::shell_exit::Ok;
    case 2:
      std::fprintf(stderr, "escape: %s\n", error.c_str());
      PrintUsage(stderr);
      return platform::shell_exit::Usage;
    default: break;
  }
  platform::Files::SetDataFolderNames("Brindle", "Escape");
  platform::GameShell shell(options);
  return shell.Run();
}

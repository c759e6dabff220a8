// The game program: a window (or an offscreen target) on the content folder's platform scenes,
// driven by the player or by an input script. Authors can start play in any room (--room, or a
// script's first line "#! start --room ...") and follow their edits of the content (--watch).
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/author/live_reload.h"
#include "game/author/solver.h"
#include "game/author/start_anywhere.h"
#include "platform/core/files.h"
#include "platform/core/process.h"
#include "platform/ui/shell.h"

namespace {

void PrintUsage(std::FILE* out) {
  std::fputs("usage: escape [options]\n", out);
  std::fputs(platform::kShellOptionsHelp, out);
  std::fputs(author::kStartOptionsHelp, out);
  std::fputs(author::kWatchOptionsHelp, out);
}

int UsageError(const std::string& error) {
  std::fprintf(stderr, "escape: %s\n", error.c_str());
  PrintUsage(stderr);
  return platform::shell_exit::Usage;
}

bool IsFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  author::StartAt start;
  std::string error;
  if (!author::TakeStartOptions(args, start, error)) return UsageError(error);
  const bool watch = author::TakeWatchOption(args);

  platform::ShellOptions options;
  options.programName = "escape";
  options.windowTitle = "Escape";
#ifdef ESCAPE_SOURCE_DIR
  // Runs from a build folder find the source tree's demo content.
  options.fallbackContent = std::string(ESCAPE_SOURCE_DIR) + "/content";
#endif
  std::vector<char*> shellArgv{argv[0]};
  for (auto& a : args) shellArgv.push_back(a.data());
  switch (platform::ParseShellOptions(static_cast<int>(shellArgv.size()), shellArgv.data(), options, error)) {
    case 1: PrintUsage(stdout); return platform::shell_exit::Ok;
    case 2: return UsageError(error);
    default: break;
  }
  // The command line's start wins over the script's first line.
  if (start.empty() && !options.script.empty()) {
    if (!author::ReadScriptStart(options.script, start, error)) {
      std::fprintf(stderr, "escape: %s\n", error.c_str());
      return platform::shell_exit::Usage;
    }
  }
  platform::Files::SetDataFolderNames("Brindle", "Escape");

  const std::string content = platform::ResolveContentFolder(options);
  // A room is no platform scene: say which option starts there.
  if (!options.scene.empty() && !IsFile(content + "/Scenes/" + options.scene + ".json") &&
      IsFile(content + "/Resources/XmlData/" + options.scene + ".xml"))
    return UsageError("'" + options.scene + "' is a room, not a platform scene: start there with --room " + options.scene);

  options.realTime = watch;
  std::string throwAway;
  // A watched run plays content as the author changes it: its saves are no player's.
  if (watch && start.empty() && options.dataDir.empty()) {
    throwAway = author::MakeThrowAwayFolder("escape-watch");
    if (throwAway.empty()) {
      std::fprintf(stderr, "escape: cannot make a throw-away data folder\n");
      return platform::shell_exit::Fault;
    }
    options.dataDir = throwAway;
  }
  if (!start.empty()) {
    if (options.dataDir.empty()) {
      // The player's own saves are never touched by an author's start.
      throwAway = author::MakeThrowAwayFolder("escape-room");
      if (throwAway.empty()) {
        std::fprintf(stderr, "escape: cannot make a throw-away data folder\n");
        return platform::shell_exit::Fault;
      }
      options.dataDir = throwAway;
    }
    std::string problem = author::PrepareStart(start, content, options.dataDir);
    if (!problem.empty()) {
      if (!throwAway.empty()) std::filesystem::remove_all(throwAway);
      std::fprintf(stderr, "escape: %s\n", problem.c_str());
      return platform::shell_exit::Usage;
    }
    if (options.scene.empty()) options.scene = "Gameplay";
    std::printf("escape: starting in %s (data folder %s)\n", start.room.c_str(), options.dataDir.c_str());
  }

  int rc = platform::shell_exit::Ok;
  bool keep = false;
  {
    platform::GameShell shell(options);
    // "mark solve" in a script (escape-solve's routes) solves the puzzle on view by its own solve
    // operation; it fails the script when there is none to solve.
    shell.onMark = [](const std::string& name) { return name != "solve" || author::SolveVisiblePuzzle(); };
    std::unique_ptr<author::LiveReload> reload;
    if (watch) {
      rc = shell.Start();
      if (rc == platform::shell_exit::Ok) {
        // The tools are the ones built with this program, beside it.
        reload = std::make_unique<author::LiveReload>(author::WatchOptions{content, platform::ExecutableDir()});
        shell.onFrame = [&reload] { reload->Poll(); };
      }
    }
    if (rc == platform::shell_exit::Ok || !watch) rc = shell.Run();
    shell.onFrame = nullptr;
    reload.reset();
    keep = shell.screenshotsWritten() > 0 && options.screenshotDir.empty();
  }
  if (!throwAway.empty()) {
    if (keep) std::printf("escape: kept the throw-away data folder %s for its screenshots\n", throwAway.c_str());
    else std::filesystem::remove_all(throwAway);
  }
  return rc;
}

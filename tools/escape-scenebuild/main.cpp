// escape-scenebuild: builds a game scene's fixed scene file from an authored scene layout, and
// the editable copy too when a data folder is named (see scene_builder.h).
#include <iostream>

#include "game/scene/builder/scene_builder.h"
#include "platform/core/files.h"
#include "platform/core/log.h"

int main(int argc, char** argv) {
  platform::Files::SetDataFolderNames("Brindle", "Escape");  // the game's per-user folder, as the game names it
  platform::Log::SetStderrLevel(platform::LogLevel::Error);
  return RunSceneBuildTool(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}

// escape-records: check, rewrite and summarise save files (see records_tool.h).
#include <iostream>

#include "game/persistence/records_tool.h"
#include "platform/core/files.h"
#include "platform/core/log.h"

int main(int argc, char** argv) {
  platform::Files::SetDataFolderNames("Brindle", "Escape");  // the game's per-user folder, as the game names it
  platform::Log::SetStderrLevel(platform::LogLevel::Error);
  return RunRecordsTool(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}

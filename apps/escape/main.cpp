// The game program: loads the content folder and runs the first platform scene.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/resources.h"

namespace {
void Usage() {
  std::puts(
      "usage: escape [--content DIR] [--data-dir DIR] [--headless] [--frames N] [--seed N] [--dt SECONDS] [--scene NAME]");
}
}  // namespace

int main(int argc, char** argv) {
  std::string content = "content", dataDir, scene;
  int frames = -1;
  float fixedDt = 0;
  long long seed = -1;
  bool headless = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) {
        Usage();
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--content") content = next();
    else if (a == "--data-dir") dataDir = next();
    else if (a == "--headless") headless = true;
    else if (a == "--frames") frames = std::atoi(next().c_str());
    else if (a == "--seed") seed = std::atoll(next().c_str());
    else if (a == "--dt") fixedDt = std::strtof(next().c_str(), nullptr);
    else if (a == "--scene") scene = next();
    else if (a == "--help" || a == "-h") {
      Usage();
      return 0;
    } else {
      Usage();
      return 2;
    }
  }
  if (!platform::Files::IsDirectory(content)) {
    platform::Log::Error("Content folder not found: " + content);
    return 1;
  }
  if (!dataDir.empty()) platform::Files::SetPersistentDataPath(dataDir);
  if (headless && seed < 0) seed = 1;
  if (seed >= 0) platform::Random::InitState(static_cast<uint64_t>(seed));

  platform::Engine engine;
  if (headless && fixedDt <= 0) fixedDt = 1.f / 60.f;
  engine.SetFixedDeltaTime(fixedDt);
  platform::Resources::SetContentRoot(content);
  platform::Resources::InstallSceneLoader(engine);
  if (scene.empty()) scene = engine.buildScenes().empty() ? "MainMenu" : engine.buildScenes().front();
  if (!engine.LoadSceneNow(scene)) return 1;
  if (frames < 0) frames = headless ? 60 : 600;
  engine.RunFrames(frames);
  platform::Log::Info("escape: ran " + std::to_string(engine.frameCount()) + " frames of scene " + engine.activeScene().name);
  return 0;
}

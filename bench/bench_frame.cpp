// One engine frame in each demo room: the gameplay scene started headless from an empty data
// folder, the room shown, its entry animation finished, and then frames stepped at 1/60 s with
// nothing tapped. Drawing is left out (headless frames draw only for screenshots), so the figure
// is the per-frame work of the object tree and the services.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "game/flow/gameplay_controller.h"
#include "platform/core/engine.h"
#include "platform/ui/shell.h"

namespace {

const char* const kRooms[] = {"Scene1", "Scene2", "Scene3", "Scene4", "Scene5", "Scene6", "Scene85"};

bool Playing() {
  return GameplaySubsceneController::Instance && GameplaySubsceneController::Instance->gameState == GameState::PLAY;
}

bool StepUntilPlaying(platform::Engine& engine) {
  for (int n = 0; n < 1200; ++n) {
    if (Playing()) return true;
    engine.Step();
  }
  return Playing();
}

void BM_RoomFrame(benchmark::State& state) {
  const char* room = kRooms[state.range(0)];
  state.SetLabel(room);
  auto dir = std::filesystem::temp_directory_path() / "escape-bench-frame";
  std::filesystem::remove_all(dir);
  platform::ShellOptions o;
  o.content = std::string(ESCAPE_SOURCE_DIR) + "/content";
  o.dataDir = dir.string();
  o.scene = "Gameplay";
  o.headless = true;
  o.frames = 0;
  o.seed = 5;
  auto shell = std::make_unique<platform::GameShell>(o);
  if (shell->Start() != platform::shell_exit::Ok) {
    state.SkipWithError(shell->error().c_str());
    return;
  }
  auto& engine = shell->engine();
  if (!StepUntilPlaying(engine)) {
    state.SkipWithError("the gameplay scene never became playable");
    return;
  }
  GameplaySubsceneController::Instance->LoadScene(room, false);
  engine.Step();
  // Let the room's entry fades and first-time animations run out.
  engine.RunFrames(180);
  if (!StepUntilPlaying(engine)) {
    state.SkipWithError("the room never became playable");
    return;
  }
  for (auto _ : state) engine.Step();
  state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RoomFrame)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

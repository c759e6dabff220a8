// One engine frame in each demo room: the gameplay scene started headless from an empty data
// folder, the room shown, its entry animation finished, and then frames stepped at 1/60 s with
// nothing tapped. Drawing is left out (headless frames draw only for screenshots), so the figure
// is the per-frame work of the object tree and the services.
//
// BM_FrameTimes gives, for one room, the distribution of single frame times (median, 95th
// percentile, maximum) over a run of frames, without drawing and with every frame drawn by the
// software renderer into its offscreen target (the picture a window would show, without the
// present).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/flow/gameplay_controller.h"
#include "platform/core/engine.h"
#include "platform/ui/renderer.h"
#include "platform/ui/shell.h"

namespace {

const char* const kRooms[] = {"Scene1",  "Scene2",  "Scene3",  "Scene4",  "Scene5",  "Scene6",  "Scene85", "Scene10",
                              "Scene20", "Scene21", "Scene30", "Scene31", "Scene40", "Scene41", "Scene50", "Scene51"};
constexpr int kRoomCount = static_cast<int>(std::size(kRooms));

bool Playing() {
  return GameplaySubsceneController::Instance && GameplaySubsceneController::Instance->GetGameState() == GameState::PLAY;
}

bool StepUntilPlaying(platform::Engine& engine) {
  for (int n = 0; n < 1200; ++n) {
    if (Playing()) return true;
    engine.Step();
  }
  return Playing();
}

// The gameplay scene started headless from an empty data folder, `room` shown and its entry run
// out; null (and the benchmark skipped) when that fails.
std::unique_ptr<platform::GameShell> ShowRoom(benchmark::State& state, const char* room) {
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
    return nullptr;
  }
  auto& engine = shell->engine();
  if (!StepUntilPlaying(engine)) {
    state.SkipWithError("the gameplay scene never became playable");
    return nullptr;
  }
  GameplaySubsceneController::Instance->LoadScene(room, false);
  engine.Step();
  // Let the room's entry fades and first-time animations run out.
  engine.RunFrames(180);
  if (!StepUntilPlaying(engine)) {
    state.SkipWithError("the room never became playable");
    return nullptr;
  }
  return shell;
}

void BM_RoomFrame(benchmark::State& state) {
  const char* room = kRooms[state.range(0)];
  state.SetLabel(room);
  auto shell = ShowRoom(state, room);
  if (!shell) return;
  auto& engine = shell->engine();
  for (auto _ : state) engine.Step();
  state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RoomFrame)->DenseRange(0, kRoomCount - 1)->Unit(benchmark::kMicrosecond);

// Frame times in one room: range(0) the room, range(1) 1 to draw every frame. Each iteration
// times 600 single frames (10 s of play); the counters are the distribution over all of them,
// in microseconds, after one first frame timed on its own.
void BM_FrameTimes(benchmark::State& state) {
  const char* room = kRooms[state.range(0)];
  const bool draw = state.range(1) != 0;
  state.SetLabel(std::string(room) + (draw ? ", drawn (software, offscreen)" : ", not drawn"));
  auto shell = ShowRoom(state, room);
  if (!shell) return;
  auto& engine = shell->engine();
  auto& renderer = shell->renderer();
  renderer.drawOnDemand = !draw;
  using Clock = std::chrono::steady_clock;
  // The first drawn frame decodes and uploads the room's sheets: told apart from the steady ones.
  auto first = Clock::now();
  engine.Step();
  state.counters["first_frame_us"] = std::chrono::duration<double, std::micro>(Clock::now() - first).count();
  const int drawnBefore = renderer.framesDrawn();
  std::vector<double> us;
  for (auto _ : state) {
    for (int i = 0; i < 600; ++i) {
      auto t0 = Clock::now();
      engine.Step();
      us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
  }
  std::sort(us.begin(), us.end());
  auto at = [&](double q) { return us[std::min(us.size() - 1, static_cast<size_t>(q * static_cast<double>(us.size())))]; };
  state.counters["median_us"] = at(0.5);
  state.counters["p95_us"] = at(0.95);
  state.counters["max_us"] = us.back();
  state.counters["frames"] = static_cast<double>(us.size());
  state.counters["drawn"] = static_cast<double>(renderer.framesDrawn() - drawnBefore);
}
// The hall: the busiest room by BM_RoomFrame (its rain, tweens and particles).
BENCHMARK(BM_FrameTimes)->Args({0, 0})->Args({0, 1})->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

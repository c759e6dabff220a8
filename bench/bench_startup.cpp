// Start-up of the demo: from an empty data folder to the first frame in which the title's Play
// button takes a tap, and to the first frame in which the gameplay scene takes taps; and the
// memory the process holds then.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>

#include "game/flow/gameplay_controller.h"
#include "headless_shell.h"
#include "platform/core/engine.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/input_script.h"

namespace {

std::string FreshDataDir() {
  auto dir = std::filesystem::temp_directory_path() / "escape-bench-startup";
  std::filesystem::remove_all(dir);
  return dir.string();
}

void CountMemory(benchmark::State& state) {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  state.counters["max_rss_MB"] = static_cast<double>(u.ru_maxrss) / 1024.0;
}

// A tap at the centre of the Play button would reach it: drawn, not covered, interactable.
bool PlayTakesATap(platform::Engine& engine) {
  auto* play = engine.Find("Canvas/Menu/Title/Play");
  auto* events = platform::EventSystem::current();
  if (!play || !events) return false;
  auto* button = play->GetComponent<platform::Button>();
  if (!button || !button->IsInteractable()) return false;
  auto* hit = events->Raycast(platform::ScreenCenterOf(play));
  return hit && platform::EventSystem::FindHandler(hit, platform::EventTriggerType::PointerClick) == play;
}

// The data folder of a player who has started the game before: made once by a first start.
std::string SavedDataDir() {
  auto dir = std::filesystem::temp_directory_path() / "escape-bench-startup-saved";
  static const bool made = [&] {
    std::filesystem::remove_all(dir);
    platform::ShellOptions o;
    o.content = std::string(ESCAPE_SOURCE_DIR) + "/content";
    o.dataDir = dir.string();
    o.scene = "MainMenu";
    o.headless = true;
    o.frames = 1;
    platform::GameShell shell(o);
    return shell.Start() == platform::shell_exit::Ok;
  }();
  (void)made;
  return dir.string();
}

// Starts `scene` from an empty data folder (or, with `savedData`, from the files a first start
// left) and steps it until `ready`, each iteration; the mean number of frames that took goes into
// the counter `frameCounter`.
template <typename Ready>
void StartUntil(benchmark::State& state, const char* scene, Ready ready, const char* frameCounter, bool savedData = false) {
  long frames = 0;
  for (auto _ : state) {
    auto shell = bench::StartHeadless(state, std::string(ESCAPE_SOURCE_DIR) + "/content",
                                      savedData ? SavedDataDir() : FreshDataDir(), scene);
    if (!shell) return;
    int n = 0;
    while (n < 600 && !ready(shell->engine())) {
      shell->engine().Step();
      ++n;
    }
    if (n == 600) {
      state.SkipWithError("the scene never became interactive");
      return;
    }
    frames += n;
  }
  state.counters[frameCounter] = static_cast<double>(frames) / static_cast<double>(state.iterations());
  CountMemory(state);
}

void BM_StartupToTappableTitle(benchmark::State& state) { StartUntil(state, "MainMenu", PlayTakesATap, "frames_to_tap"); }
BENCHMARK(BM_StartupToTappableTitle)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_StartupToTappableTitleSavedData(benchmark::State& state) {
  StartUntil(state, "MainMenu", PlayTakesATap, "frames_to_tap", true);
}
BENCHMARK(BM_StartupToTappableTitleSavedData)->Unit(benchmark::kMillisecond)->Iterations(15);

void BM_StartupToFirstInteractiveFrame(benchmark::State& state) {
  StartUntil(
      state, "Gameplay",
      [](platform::Engine&) {
        return GameplaySubsceneController::Instance && GameplaySubsceneController::Instance->GetGameState() == GameState::PLAY;
      },
      "frames_to_play");
}
BENCHMARK(BM_StartupToFirstInteractiveFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();

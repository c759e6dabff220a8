// Live reload of one room: the hall's layout is saved with its coin moved, and the time runs from
// taking the change (after the watcher's quiet time) to the hall built again from the new fixed
// scene file: the scene builder's run, the merge with play's state and the room's rebuild.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "game/author/live_reload.h"
#include "game/author/start_anywhere.h"
#include "game/flow/gameplay_controller.h"
#include "headless_shell.h"
#include "platform/core/engine.h"
#include "platform/core/files.h"

namespace {

namespace fs = std::filesystem;

bool Settled() {
  auto* ctl = GameplaySubsceneController::Instance;
  auto* game = ctl ? dynamic_cast<GameSubscene*>(ctl->GameSubsceneRef()) : nullptr;
  auto* t = game ? game->SceneTransitionRef.get() : nullptr;
  return ctl && ctl->GetGameState() == GameState::PLAY && (!t || t->CanChangScene);
}

void BM_LiveReloadOfALayoutChange(benchmark::State& state) {
  const fs::path root = fs::temp_directory_path() / "escape-bench-live-reload";
  fs::remove_all(root);
  fs::create_directories(root);
  const std::string content = (root / "content").string(), data = (root / "data").string();
  fs::copy(std::string(ESCAPE_SOURCE_DIR) + "/content", content, fs::copy_options::recursive);
  if (auto e = author::PrepareStart({"Scene1", {}, {}}, content, data); !e.empty()) {
    state.SkipWithError(e.c_str());
    return;
  }
  const std::string layout = content + "/Layouts/Scene1.json";
  const std::string original = platform::Files::ReadAllText(layout).value_or("");
  const std::string from = "\"name\": \"Coin\", \"rect\": { \"pos\": [-470, -300]";
  std::string moved = original;
  if (auto at = moved.find(from); at != std::string::npos) moved.replace(at, from.size(), "\"name\": \"Coin\", \"rect\": { \"pos\": [0, -300]");
  {
    auto shell = bench::StartHeadless(state, content, data, "Gameplay");
    if (!shell) return;
    for (int n = 0; n < 600 && !Settled(); ++n) shell->engine().Step();
    author::LiveReload reload({content, ESCAPE_TOOLS_DIR});
    int i = 0;
    for (auto _ : state) {
      state.PauseTiming();
      std::ofstream(layout, std::ios::trunc) << (i++ % 2 ? original : moved);
      const int before = reload.roomReloads();
      state.ResumeTiming();
      reload.Handle({"Layouts/Scene1.json"});
      state.PauseTiming();
      if (reload.roomReloads() != before + 1) {
        state.SkipWithError("the hall was not reloaded");
        break;
      }
      for (int n = 0; n < 600 && !Settled(); ++n) shell->engine().Step();
      state.ResumeTiming();
    }
  }
  fs::remove_all(root);
}
BENCHMARK(BM_LiveReloadOfALayoutChange)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();

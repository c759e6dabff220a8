#pragma once
// The game started headless for a benchmark that steps it itself (no frame limit).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/ui/shell.h"

namespace bench {

// The shell of `scene` on `content` with its saves in `data`, started; null (and the benchmark
// skipped with the shell's error) when it cannot start.
inline std::unique_ptr<platform::GameShell> StartHeadless(benchmark::State& state, const std::string& content,
                                                          const std::string& data, const std::string& scene) {
  platform::ShellOptions o;
  o.content = content;
  o.dataDir = data;
  o.scene = scene;
  o.headless = true;
  o.frames = 0;
  auto shell = std::make_unique<platform::GameShell>(o);
  if (shell->Start() != platform::shell_exit::Ok) {
    state.SkipWithError(shell->error().c_str());
    return nullptr;
  }
  return shell;
}

}  // namespace bench

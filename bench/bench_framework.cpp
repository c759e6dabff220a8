// Per-frame cost of 10,000 framework tweens, against the same count of platform tweens.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "framework/tween/chain.h"
#include "platform/core/engine.h"
#include "platform/motion/tween.h"

using namespace Brindle::Tween;

namespace {

constexpr int kTweens = 10000;
constexpr float kDt = 1.f / 60.f;

// Endless yo-yo moves so no tween finishes during the measurement.
void BM_FrameworkTweensPerFrame(benchmark::State& state) {
  std::vector<std::unique_ptr<platform::GameObject>> objs;
  std::vector<std::unique_ptr<CTweenMove>> tweens;
  objs.reserve(kTweens);
  tweens.reserve(kTweens);
  for (int i = 0; i < kTweens; ++i) {
    objs.push_back(platform::GameObject::CreateDetached("o"));
    tweens.push_back(std::make_unique<CTweenMove>(
        "t", TargetType::RectTransform, objs.back().get(),
        std::vector<MoveData>{MoveData({100.f + i % 7, 50}, 0.5f + (i % 5) * 0.1f, TweenType::To, Easing::OutQuad, 0)},
        LoopData(-1, Loop::Yoyo)));
    tweens.back()->Play();
  }
  for (auto _ : state) {
    for (auto& t : tweens) t->UpdateTween(kDt);
    benchmark::DoNotOptimize(objs.front()->rect().anchoredPosition);
  }
  state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_FrameworkTweensPerFrame)->Unit(benchmark::kMicrosecond);

// The same tweens driven through one simultaneous chainer chunk.
void BM_FrameworkChainerPerFrame(benchmark::State& state) {
  std::vector<std::unique_ptr<platform::GameObject>> objs;
  CTweenChainer chainer;
  std::vector<std::shared_ptr<ITween>> tweens;
  for (int i = 0; i < kTweens; ++i) {
    objs.push_back(platform::GameObject::CreateDetached("o"));
    tweens.push_back(std::make_shared<CTweenMove>(
        "t", TargetType::RectTransform, objs.back().get(),
        std::vector<MoveData>{MoveData({100.f + i % 7, 50}, 0.5f + (i % 5) * 0.1f, TweenType::To, Easing::OutQuad, 0)},
        LoopData(-1, Loop::Yoyo)));
  }
  chainer.PlayOnly(tweens);
  for (auto _ : state) benchmark::DoNotOptimize(chainer.Update(kDt));
  state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_FrameworkChainerPerFrame)->Unit(benchmark::kMicrosecond);

// Platform tweens of the same shape, stepped by one engine frame (the objects carry no
// components, so the frame is the tween phase plus the engine's fixed overhead).
void BM_PlatformTweensPerFrame(benchmark::State& state) {
  platform::Engine engine;
  engine.SetFixedDeltaTime(kDt);
  std::vector<platform::GameObject*> objs;
  for (int i = 0; i < kTweens; ++i) {
    auto* o = platform::GameObject::Create("o");
    objs.push_back(o);
    platform::DOAnchorPos(o->rect(), {100.f + i % 7, 50}, 0.5f + (i % 5) * 0.1f)
        .SetEase(platform::Ease::OutQuad)
        .SetLoops(-1, platform::LoopType::Yoyo);
  }
  engine.Step();
  for (auto _ : state) {
    engine.Step();
    benchmark::DoNotOptimize(objs.front()->rect().anchoredPosition);
  }
  state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_PlatformTweensPerFrame)->Unit(benchmark::kMicrosecond);

// The bare engine frame over the same objects, to read the tween phase off the line above.
void BM_EngineFrameWithoutTweens(benchmark::State& state) {
  platform::Engine engine;
  engine.SetFixedDeltaTime(kDt);
  for (int i = 0; i < kTweens; ++i) platform::GameObject::Create("o");
  engine.Step();
  for (auto _ : state) engine.Step();
}
BENCHMARK(BM_EngineFrameWithoutTweens)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

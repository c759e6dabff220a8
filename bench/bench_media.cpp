// Particle and weather cost per frame: 5,000 live particles stepped (logic), the same plus the
// quads the renderer asks them for, and the three weather layers of a thunderstorm.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/media/particles.h"
#include "platform/media/weather.h"

using namespace platform;

namespace {

// Five emitters of 1,000 particles each, run until every one is full.
struct ParticleScene {
  std::unique_ptr<Engine> engine = std::make_unique<Engine>();
  std::vector<ParticleSystem*> emitters;
  // The engine member is built by its initializer before this body runs, so it exists when the
  // emitters are created. The fixed seed gives each run the same random sequence to start from.
  ParticleScene() {
    Random::InitState(1);
    engine->SetFixedDeltaTime(1.f / 60.f);
    for (int i = 0; i < 5; ++i) {
      auto* go = GameObject::Create("Emitter");
      go->rect().SetPosition({-400.f + 200.f * static_cast<float>(i), 0});
      auto* ps = go->AddComponent<ParticleSystem>();
      ps->maxParticles = 1000;
      ps->rateOverTime = 2000;
      ps->startLifetime = {3, 4};  // long enough that emission keeps every emitter full
      ps->startSpeed = {20, 60};
      ps->spread = 120;
      ps->gravity = {0, -30};
      ps->shape = ParticleShape::Circle;
      ps->endColor = Color(1, 1, 1, 0);
      ps->space = i % 2 ? ParticleSpace::World : ParticleSpace::Local;
      emitters.push_back(ps);
    }
    // 60 frames at 1/60 s are one second. At 2000 particles a second an emitter reaches its cap of
    // 1000 after about half of that, and the shortest lifetime of 3 s means none has died yet.
    engine->RunFrames(60);
  }
  int live() const {
    int n = 0;
    for (auto* ps : emitters) n += ps->particleCount();
    return n;
  }
};

void BM_Particles5000_Logic(benchmark::State& state) {
  ParticleScene scene;
  for (auto _ : state) scene.engine->Step();
  state.counters["particles"] = scene.live();
  state.SetItemsProcessed(state.iterations() * scene.live());
}
BENCHMARK(BM_Particles5000_Logic)->Unit(benchmark::kMicrosecond);

void BM_Particles5000_LogicAndQuads(benchmark::State& state) {
  ParticleScene scene;
  // The vector lives outside the loop and clear() keeps its capacity, so once it has grown,
  // collecting quads does not pay for a new allocation in every frame.
  std::vector<DrawQuad> quads;
  for (auto _ : state) {
    scene.engine->Step();
    quads.clear();
    for (auto* ps : scene.emitters) ps->CollectQuads(quads);
    benchmark::DoNotOptimize(quads.data());
  }
  state.counters["particles"] = scene.live();
  // Both counters describe the state after the last frame; they are not sums over the run.
  state.counters["quads"] = static_cast<double>(quads.size());
  state.SetItemsProcessed(state.iterations() * scene.live());
}
BENCHMARK(BM_Particles5000_LogicAndQuads)->Unit(benchmark::kMicrosecond);

void BM_WeatherThunderStormLayers(benchmark::State& state) {
  Random::InitState(1);
  auto engine = std::make_unique<Engine>();
  engine->SetFixedDeltaTime(1.f / 60.f);
  auto* root = GameObject::Create("Weather");
  root->rect().SetSize({1136, 768});
  auto* sys = root->AddComponent<WeatherSystem>();
  sys->SetWeatherType(WeatherType::THUNDER_STORM);
  sys->ApplyWeatherImmediately();
  std::vector<WeatherLayer*> layers;
  for (int i = 0; i < 3; ++i) {
    auto* go = GameObject::Create("Layer", root);
    // Anchors at the parent's opposite corners with a zero sizeDelta stretch each layer over the
    // whole 1136 x 768 root, so the layers need no size of their own.
    go->rect().anchorMin = {0, 0};
    go->rect().anchorMax = {1, 1};
    go->rect().sizeDelta = {0, 0};
    go->AddComponent<WeatherCamera>();
    auto* l = go->AddComponent<WeatherLayer>();
    // The loop index is cast straight to the layer kind, so this relies on the values 0, 1 and 2
    // being the three kinds to measure.
    l->layer = static_cast<WeatherLayerKind>(i);
    layers.push_back(l);
  }
  std::vector<DrawQuad> quads;
  for (auto _ : state) {
    engine->Step();
    quads.clear();
    for (auto* l : layers) l->CollectQuads(quads);
    benchmark::DoNotOptimize(quads.data());
  }
  state.counters["quads"] = static_cast<double>(quads.size());
}
BENCHMARK(BM_WeatherThunderStormLayers)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

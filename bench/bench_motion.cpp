// Motion cost per frame: 2,000 running tweens of mixed kinds (logic, and logic plus software
// drawing of the 2,000 images), and 20 animators playing looping states with tracks and events.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/motion/animator.h"
#include "platform/motion/tween.h"
#include "platform/motion/ui_tweens.h"
#include "platform/ui/graphics.h"
#include "platform/ui/renderer.h"

using namespace platform;

namespace {

// Receives the events of the "busy" clip, which names OnStep at 0.1 s and 0.3 s. The name in the
// clip text and the method name must stay the same.
struct EventSink : Component {
  int calls = 0;
  void OnStep() { ++calls; }
};
PLATFORM_ANIMATION_EVENT(EventSink, OnStep);

// Endless tweens, so the count stays at `count` however long the benchmark runs: a quarter each
// of anchored moves, scales, image fades and punches.
struct TweenScene {
  std::unique_ptr<Engine> engine = std::make_unique<Engine>();
  // With withTweens false the same canvas and images are built but nothing moves, which gives a
  // baseline for the tween figures. The engine member is initialized before this body creates any
  // object.
  explicit TweenScene(int count, bool withTweens = true) {
    Random::InitState(1);
    Screen::SetSize(1136, 768);
    engine->SetFixedDeltaTime(1.f / 60.f);
    auto* canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
    canvas->ApplyScaler();
    for (int i = 0; i < count; ++i) {
      auto* go = GameObject::Create("T" + std::to_string(i), canvas->gameObject());
      // Lays the images out in rows of 50, 22 apart across and 18 apart down. Image 0 sits at
      // (-540, -360) and image 1999, in column 49 of row 39, at (538, 342), so all 2000 fit the
      // 1136 x 768 screen.
      go->rect().anchoredPosition = {static_cast<float>(i % 50) * 22 - 540, static_cast<float>(i / 50) * 18 - 360};
      go->rect().sizeDelta = {20, 16};
      auto* img = go->AddComponent<Image>();
      if (!withTweens) continue;
      // Durations run from 0.5 s for the first image to 2.499 s for image 1999, so the loops do
      // not all turn over in the same frame.
      auto d = 0.5f + 0.001f * static_cast<float>(i);
      switch (i % 4) {
        case 0: DOAnchorPos(go->rect(), {100, 50}, d).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::OutQuad); break;
        case 1: DOScale(go->rect(), 2, d).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine); break;
        case 2: DOFade(img, 0, d).SetLoops(-1, LoopType::Restart).SetEase(Ease::OutExpo); break;
        case 3: DOPunchScale(go->rect(), {0.3f, 0.3f, 0.3f}, d, 5, 0.5f).SetLoops(-1); break;
      }
    }
    engine->Step();
  }
};

void BM_Tweens2000_Logic(benchmark::State& state) {
  TweenScene scene(2000);
  for (auto _ : state) scene.engine->Step();
  // Read after the loop as a check on the load: a value under 2000 would mean that some tweens had
  // stopped during the run.
  state.counters["tweens"] = Tweens::PlayingCount();
}
BENCHMARK(BM_Tweens2000_Logic)->Unit(benchmark::kMicrosecond);

void BM_Tweens2000_LogicAndDrawing(benchmark::State& state) {
  TweenScene scene(2000);
  // Declared after the scene, so it is destroyed first, while the engine it drew still exists.
  auto renderer = Renderer::CreateOffscreen(1136, 768);
  if (!renderer) {
    state.SkipWithError("no offscreen renderer");
    return;
  }
  for (auto _ : state) {
    scene.engine->Step();
    renderer->RenderFrame(*scene.engine);
  }
}
BENCHMARK(BM_Tweens2000_LogicAndDrawing)->Unit(benchmark::kMicrosecond);

// Subtract this from BM_Tweens2000_Logic to estimate what the tweens themselves cost.
void BM_Frame2000ObjectsWithoutTweens(benchmark::State& state) {
  TweenScene scene(2000, false);
  for (auto _ : state) scene.engine->Step();
}
BENCHMARK(BM_Frame2000ObjectsWithoutTweens)->Unit(benchmark::kMicrosecond);

void BM_StartAndCompleteFades(benchmark::State& state) {
  TweenScene scene(200, false);
  // The canvas is the only object the scene creates without a parent, so it is root 0 and its
  // children are the 200 images.
  std::vector<Image*> images = scene.engine->roots()[0]->GetComponentsInChildren<Image>();
  for (auto _ : state) {
    for (auto* img : images) DOFade(img, 0.5f, 0.05f);
    // Four frames cover about 0.067 s against a fade of 0.05 s, which is three frames; the fourth
    // leaves room for rounding. With fewer frames, unfinished fades would pile up from one
    // iteration to the next.
    scene.engine->RunFrames(4);  // every fade ends inside these frames
  }
}
BENCHMARK(BM_StartAndCompleteFades)->Unit(benchmark::kMicrosecond);

// The paths "A" and "A/B" must match the child objects that BM_Animators20_Logic creates. No
// transition leads back to Idle, so an animator that has entered Busy stays there.
const char* kController = R"({
  "parameters": [{"name": "Go", "type": "Trigger"}],
  "states": [{"name": "Idle", "clip": "idle", "loop": true}, {"name": "Busy", "clip": "busy", "loop": true}],
  "transitions": [{"from": "*", "to": "Busy", "conditions": [{"parameter": "Go"}], "duration": 0.2}],
  "clips": {
    "idle": {"length": 1, "tracks": [{"property": "alpha", "keys": [[0, 1], [0.5, 0.5], [1, 1]]},
                                     {"path": "A", "property": "rotation", "keys": [[0, 0], [1, 360]]}]},
    "busy": {"length": 0.5, "tracks": [
      {"property": "anchoredPosition", "keys": [[0, [0, 0]], [0.25, [10, 20]], [0.5, [0, 0]]]},
      {"property": "scale", "keys": [[0, [1, 1]], [0.25, [1.2, 1.2]], [0.5, [1, 1]]]},
      {"path": "A", "property": "color", "keys": [[0, "FFFFFFFF"], [0.5, "FF0000FF"]]},
      {"path": "A/B", "property": "fillAmount", "keys": [[0, 0], [0.5, 1]]},
      {"path": "A/B", "property": "active", "keys": [[0, true], [0.4, false]]}],
      "events": [{"time": 0.1, "function": "OnStep"}, {"time": 0.3, "function": "OnStep"}]}
  }
})";

void BM_Animators20_Logic(benchmark::State& state) {
  Random::InitState(1);
  auto engine = std::make_unique<Engine>();
  engine->SetFixedDeltaTime(1.f / 60.f);
  // Parsed once and handed to all twenty animators, so reading the JSON stays out of the timing.
  auto controller = AnimatorController::Parse(kController, "bench");
  std::vector<Animator*> animators;
  for (int i = 0; i < 20; ++i) {
    auto* go = GameObject::Create("Anim" + std::to_string(i));
    go->AddComponent<Image>();
    go->AddComponent<EventSink>();
    auto* a = GameObject::Create("A", go);
    a->AddComponent<Image>();
    GameObject::Create("B", a)->AddComponent<Image>();
    auto* anim = go->AddComponent<Animator>();
    anim->SetController(controller);
    animators.push_back(anim);
  }
  // Counts frames to choose who is triggered: frame 30 picks animator 1, frame 60 animator 2, and
  // frame 600 wraps round to animator 0. Each animator thus gets a trigger every 600 frames, or 10
  // s of play.
  int frame = 0;
  for (auto _ : state) {
    // Every animator is re-triggered now and then, so blends are part of the mix.
    if (++frame % 30 == 0) animators[static_cast<size_t>(frame / 30) % animators.size()]->SetTrigger("Go");
    engine->Step();
  }
}
BENCHMARK(BM_Animators20_Logic)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

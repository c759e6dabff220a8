// One UI frame of 500 images and 50 texts: the logic (layout pass, input with hit testing, the
// rest of the frame) alone, and the same with the software renderer drawing it offscreen.
#include <benchmark/benchmark.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/graphics.h"
#include "platform/ui/renderer.h"

using namespace platform;

namespace {

// The engine is declared first, so it is destroyed last and outlives the event system and renderer
// built on it.
struct Scene {
  Engine engine;
  std::unique_ptr<EventSystem> events;
  std::unique_ptr<Renderer> renderer;
  int frame = 0;

  explicit Scene(bool draw) {
    Screen::SetSize(1136, 768);
    engine.SetFixedDeltaTime(1.f / 60.f);
    events = std::make_unique<EventSystem>(engine);
    if (draw) {
      renderer = Renderer::CreateOffscreen(1136, 768);
      renderer->Attach(engine);
    }
    auto sprite = std::make_shared<Sprite>();
    std::vector<uint8_t> px(64 * 64 * 4);
    // The cast keeps the low byte, so i = 40 gives 280 - 256 = 24. The fourth byte of each pixel
    // varies as well, which makes the picture's alpha uneven.
    for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(i * 7);
    sprite->texture = Texture::FromPixels(64, 64, std::move(px));
    sprite->rect = {0, 0, 64, 64};

    auto* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    // 10 panels of 50 images (a few grey, faded, filled or turned) and 5 texts each.
    for (int p = 0; p < 10; ++p) {
      auto* panel = GameObject::Create("Panel" + std::to_string(p), canvas);
      panel->rect().anchorMin = {0, 0};
      panel->rect().anchorMax = {1, 1};
      panel->rect().sizeDelta = {0, 0};
      if (p % 3 == 0) panel->AddComponent<CanvasGroup>()->alpha = 0.8f;
      if (p == 4) panel->AddComponent<GridLayoutGroup>()->cellSize = {60, 60};
      for (int i = 0; i < 50; ++i) {
        auto* g = GameObject::Create("Img" + std::to_string(i), panel);
        // The remainders scatter the images the same way on each run, x in -500..499 and y in
        // -350..349. Image 30 of panel 2 gets x = 1216 % 1000 - 500 = -284 and y = 2188 % 700 -
        // 350 = -262.
        g->rect().anchoredPosition = {float((i * 37 + p * 53) % 1000) - 500, float((i * 71 + p * 29) % 700) - 350};
        g->rect().sizeDelta = {80, 80};
        if (i % 7 == 0) g->rect().localEulerAngles = {0, 0, 25};
        auto* img = g->AddComponent<Image>();
        img->sprite = sprite;
        img->color = {1, 1, 1, i % 5 == 0 ? 0.6f : 1};
        if (i % 11 == 0) img->material = Material::GreyScale;
        if (i % 13 == 0) img->fillAmount = 0.5f;
        // Every second image is a button: 25 a panel, 250 in all.
        if (i % 2 == 0) g->AddComponent<Button>();
      }
      for (int t = 0; t < 5; ++t) {
        auto* g = GameObject::Create("Text" + std::to_string(t), panel);
        g->rect().anchoredPosition = {float(t * 200 - 400), float(p * 70 - 330)};
        g->rect().sizeDelta = {220, 60};
        auto* text = g->AddComponent<Text>();
        text->text = t % 2 ? "Find the key 找到钥匙" : "The door is locked";
        text->fontSize = 22;
      }
    }
    // Two frames run here so that first-frame work stays out of the timed loop.
    engine.RunFrames(2);
  }

  void Frame() {
    // A finger pressing and moving across the screen keeps the hit test busy.
    float x = 100.f + static_cast<float>((frame * 13) % 900);
    // One touch lasts 30 frames: down on frame 0, moves on 1 to 28, up on 29. Its x stays in
    // 100..999, inside the 1136-wide screen; frame 70 gives 100 + 910 % 900 = 110.
    if (frame % 30 == 0) events->PointerDown(0, {x, 300});
    else if (frame % 30 == 29) events->PointerUp(0, {x, 300});
    else events->PointerMove(0, {x, 300});
    ++frame;
    engine.Step();
  }
};

void BM_UiFrameLogic(benchmark::State& state) {
  LogCapture quiet;
  // Built before the loop, so only Frame is timed.
  Scene scene(false);
  for (auto _ : state) scene.Frame();
}
BENCHMARK(BM_UiFrameLogic)->Unit(benchmark::kMicrosecond);

void BM_UiFrameLogicAndSoftwareDraw(benchmark::State& state) {
  LogCapture quiet;
  Scene scene(true);
  for (auto _ : state) scene.Frame();
}
BENCHMARK(BM_UiFrameLogicAndSoftwareDraw)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// The demo's fire in the hall: soft flame sprites added as light over the room, and dimmed with the
// room's picture when the room is darkened.
#include <gtest/gtest.h>

#include <algorithm>

#include "e2e/demo_run.h"
#include "game/flow/effects.h"
#include "game/flow/gameplay_controller.h"
#include "game/flow/subscenes.h"
#include "platform/media/particles.h"
#include "platform/ui/graphics.h"
#include "platform/ui/renderer.h"
#include "platform/ui/shell.h"
#include "support/test_support.h"

using namespace platform;

namespace {

float MeanBrightness(const ParticleSystem& ps) {
  std::vector<DrawQuad> quads;
  ps.CollectQuads(quads);
  float sum = 0;
  for (auto& q : quads) sum += q.color.r + q.color.g + q.color.b;
  return quads.empty() ? 0 : sum / static_cast<float>(quads.size());
}

TEST(FireLightRun, TheHallsFireIsSoftAddedLightAndDimsWithTheRoom) {
  testing_support::TempDir data, shots;
  ShellOptions o = demo_run::Options(data.path(), demo_run::ShotsDir(shots.path()), "", "Gameplay", 7);
  o.frames = 0;
  GameShell shell(o);
  ASSERT_EQ(shell.Start(), shell_exit::Ok) << shell.error();
  shell.engine().RunFrames(90);
  ASSERT_NE(GameplaySubsceneController::Instance, nullptr);
  EXPECT_EQ(GameplaySubsceneController::Instance->curScene, "Scene1");
  auto* emitter = shell.engine().Find("Canvas/Subscenes/Game/RoomLights/Fireplace/Emitter");
  ASSERT_NE(emitter, nullptr);
  auto* fire = emitter->GetComponent<ParticleSystem>();
  ASSERT_NE(fire, nullptr);
  ASSERT_TRUE(fire->isPlaying()) << "the hall's fireplace burns";
  ASSERT_GT(fire->particleCount(), 5);
  ASSERT_TRUE(fire->sprite) << "flames are a soft sprite, not plain quads";
  EXPECT_EQ(fire->sprite->name, "Fx_Flame");
  EXPECT_EQ(fire->blend, BlendMode::Additive);

  // The picture showing the room now is the one the fire takes its light from.
  auto* background = shell.engine().Find("Canvas/Subscenes/Game/Background");
  ASSERT_NE(background, nullptr);
  auto* transition = background->GetComponent<SceneTransition>();
  ASSERT_TRUE(transition && transition->CurScene);
  Image* room = transition->CurScene->GetComponent<Image>();
  ASSERT_NE(room, nullptr);
  const float lit = MeanBrightness(*fire);
  ASSERT_GT(lit, 0.5f);
  room->color = {0.25f, 0.25f, 0.25f, room->color.a};
  EXPECT_NEAR(MeanBrightness(*fire) / lit, 0.25f, 0.01f) << "the fire dims with its room";
  room->color = {1, 1, 1, room->color.a};
  EXPECT_NEAR(MeanBrightness(*fire) / lit, 1.f, 0.01f) << "and comes back with its light";

  // Drawn with the room, under what lies over it: a shade laid over the room's things (as the
  // finale's dusk is) covers the fire too, where fire drawn over everything would shine through.
  auto brightestInHearth = [&] {
    shell.engine().RunFrames(1);
    Renderer& r = shell.renderer();
    r.Invalidate();
    int best = 0;
    for (int y = 440; y < 560; y += 4)
      for (int x = 600; x < 740; x += 4) {
        uint32_t v = r.PixelAt(x, y);
        best = std::max({best, int(v >> 24), int((v >> 16) & 0xFF), int((v >> 8) & 0xFF)});
      }
    return best;
  };
  // The hall's rain falls in front of everything; without it only the fire lights the hearth.
  if (auto* fx = GameplaySubsceneController::Instance->FXManagerRef.get()) fx->SetActiveWeather(false);
  EXPECT_GT(brightestInHearth(), 200) << "the fire burns bright in the hearth";
  auto* items = shell.engine().Find("Canvas/Subscenes/Game/Items");
  ASSERT_NE(items, nullptr);
  auto* shade = GameObject::Create("Shade", items);
  shade->rect().anchorMin = {0, 0};
  shade->rect().anchorMax = {1, 1};
  shade->rect().sizeDelta = {0, 0};
  shade->AddComponent<Image>()->color = Color::Black();
  EXPECT_LT(brightestInHearth(), 8) << "the shade over the room covers its fire";
}

}  // namespace

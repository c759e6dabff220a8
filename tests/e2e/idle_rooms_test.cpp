// How often a room left alone is drawn, as a window would draw it: a room whose only motion is
// its drifting clouds is redrawn a few times a second, a rainy one every frame.
#include <gtest/gtest.h>

#include "e2e/demo_run.h"
#include "game/flow/gameplay_controller.h"
#include "platform/ui/renderer.h"
#include "platform/ui/shell.h"
#include "support/test_support.h"

using namespace platform;

namespace {

bool Playing() {
  return GameplaySubsceneController::Instance && GameplaySubsceneController::Instance->GetGameState() == GameState::PLAY;
}

bool StepUntilPlaying(Engine& engine) {
  for (int n = 0; n < 1200 && !Playing(); ++n) engine.Step();
  return Playing();
}

TEST(IdleRoomsRun, CloudsAloneAreRedrawnRarelyRainEveryFrame) {
  struct Case {
    const char* room;
    const char* what;
    int minDrawn, maxDrawn;  // of 120 frames
  } cases[] = {
      // The library keeps the hall's weather, clouds without rain, and nothing else moves there.
      {"Scene3", "the library: clouds drifting, nothing else", 1, 24},
      {"Scene1", "the hall: rain", 120, 120},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TempDir data, shots;
    ShellOptions o = demo_run::Options(data.path(), demo_run::ShotsDir(shots.path()), "", "Gameplay", 5);
    o.frames = 0;
    GameShell shell(o);
    ASSERT_EQ(shell.Start(), shell_exit::Ok) << shell.error();
    auto& engine = shell.engine();
    ASSERT_TRUE(StepUntilPlaying(engine));
    GameplaySubsceneController::Instance->LoadScene(c.room, false);
    engine.Step();
    engine.RunFrames(180);  // the room's entry fades and first-time animations run out
    ASSERT_TRUE(StepUntilPlaying(engine));
    ASSERT_EQ(GameplaySubsceneController::Instance->curScene, c.room);

    // Every frame goes through the renderer's decision, as in a window.
    Renderer& renderer = shell.renderer();
    renderer.drawOnDemand = false;
    engine.Step();
    const int before = renderer.framesDrawn();
    engine.RunFrames(120);
    const int drawn = renderer.framesDrawn() - before;
    EXPECT_GE(drawn, c.minDrawn);
    EXPECT_LE(drawn, c.maxDrawn);
  }
}

}  // namespace

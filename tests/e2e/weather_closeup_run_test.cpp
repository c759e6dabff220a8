// The weather and the close-ups: the rain in front of a stormy room falls between the player and
// the room, not over a close-up laid on it; the room behind keeps its weather.
#include <gtest/gtest.h>

#include "e2e/demo_run.h"
#include "game/flow/gameplay_controller.h"
#include "game/flow/subscenes.h"
#include "platform/media/weather.h"
#include "platform/ui/graphics.h"
#include "platform/ui/shell.h"
#include "support/test_support.h"

using namespace platform;

namespace {

// A null layer counts as zero quads, the same as a dry one. The test therefore asserts that its
// layers exist before it takes a zero to mean that no rain is drawn.
size_t QuadsOf(const WeatherLayer* layer) {
  std::vector<DrawQuad> quads;
  if (layer) layer->CollectQuads(quads);
  return quads.size();
}

TEST(WeatherCloseUpRun, TheFrontRainStaysOffACloseUpAndComesBackWithTheRoom) {
  testing_support::TempDir data, shots;
  ShellOptions o = demo_run::Options(data.path(), demo_run::ShotsDir(shots.path()), "", "Gameplay", 11);
  // The test uses Start and steps the engine itself instead of calling Run, so it can look at the
  // layers between frames.
  o.frames = 0;
  GameShell shell(o);
  ASSERT_EQ(shell.Start(), shell_exit::Ok) << shell.error();
  shell.engine().RunFrames(60);
  auto* ctl = GameplaySubsceneController::Instance;
  ASSERT_NE(ctl, nullptr);
  ctl->SaveAll("Scene2");
  ctl->LoadScene("Scene2", false);  // the garden, in a thunderstorm
  shell.engine().RunFrames(120);
  ASSERT_EQ(ctl->curScene, "Scene2");
  Engine& e = shell.engine();
  ASSERT_TRUE(ctl->_fgCamera && ctl->_bgCamera);
  // The layers and the lightning are looked up once, and the same pointers are read before, during
  // and after the close-up.
  auto* front = ctl->_fgCamera->GetComponentInChildren<WeatherLayer>(true);
  auto* behind = ctl->_bgCamera->GetComponentInChildren<WeatherLayer>(true);
  auto* lightning = ctl->_fgCamera->GetComponentInChildren<Lightning>(true);
  ASSERT_TRUE(front && behind && lightning);
  ASSERT_EQ(front->layer, WeatherLayerKind::Foreground);
  // This is the baseline: without rain here, the zero expected over the close-up would prove
  // nothing. The same bound of 50 is used again once the room is back.
  ASSERT_GT(QuadsOf(front), 50u) << "rain falls in front of the garden";
  ASSERT_GT(QuadsOf(behind), 0u);
  shell.Screenshot("garden_room");

  ctl->ShowPuzzleContainer("ShedPadlock");
  e.RunFrames(60);
  // The close-up has to be the active view before the quads are counted, or the counts would
  // describe the room.
  ASSERT_EQ(ctl->curActiveView.get(), ctl->GetSubsceneByName(SubsceneName::Gameplay_Puzzle));
  EXPECT_EQ(QuadsOf(front), 0u) << "no rain over the close-up";
  EXPECT_FALSE(lightning->gameObject()->activeInHierarchy()) << "nor a bolt across it";
  EXPECT_GT(QuadsOf(behind), 0u) << "the room behind keeps its weather";
  shell.Screenshot("garden_padlock");

  ctl->PuzzleSubsceneRef()->OnBackPuzzle();
  e.RunFrames(60);
  EXPECT_EQ(ctl->curActiveView.get(), ctl->GetSubsceneByName(SubsceneName::Gameplay_Game));
  EXPECT_GT(QuadsOf(front), 50u) << "the rain is back in front of the room";
}

}  // namespace

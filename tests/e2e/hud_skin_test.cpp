// The HUD's buttons and the inventory bar's own buttons (its handle, the journal, the page arrows)
// are drawn pictures from the Items sheet: each shows its own picture at one pixel per unit (never
// stretched out of shape), carries no glyph drawn as text over it, and still takes a tap anywhere
// in its square, including the corners the round pictures leave clear, at the game's own size and
// in a portrait window.
#include <gtest/gtest.h>

#include <string>

#include "e2e/demo_run.h"
#include "game/flow/gameplay_controller.h"
#include "game/inventory/inventory.h"
#include "platform/core/files.h"
#include "platform/core/resources.h"
#include "platform/ui/events.h"
#include "platform/ui/graphics.h"
#include "platform/ui/shell.h"
#include "support/test_support.h"

using namespace platform;

namespace {

struct Window {
  int w, h;
};

class HudSkin : public ::testing::TestWithParam<Window> {};

TEST_P(HudSkin, EveryButtonShowsItsPictureUndistortedAndTakesTapsOverItsWholeSquare) {
  const Window win = GetParam();
  testing_support::TempDir data, shots;
  ShellOptions o = demo_run::Options(data.path(), shots.path(), "", "Gameplay", 7);
  o.frames = 0;
  o.width = win.w;
  o.height = win.h;
  // The reveal's button is only there while its option is on.
  ASSERT_TRUE(Files::WriteAllText(Files::Combine(data.path(), "OptionsData.xml"),
                                  demo_run::OptionsFileWith("hotspotReveal=\"true\"")));
  GameShell shell(o);
  ASSERT_EQ(shell.Start(), shell_exit::Ok) << shell.error();
  shell.engine().RunFrames(60);
  ASSERT_NE(GameplaySubsceneController::Instance, nullptr);
  auto* events = EventSystem::current();
  ASSERT_NE(events, nullptr);
  // The bar starts tucked away below the screen; its handle brings it up.
  GameObject* bar = shell.engine().Find("Canvas/Inventory");
  ASSERT_NE(bar, nullptr);
  auto* barCtl = bar->GetComponent<InventoryBarController>();
  ASSERT_NE(barCtl, nullptr);
  const bool wasVisible = barCtl->isVisible;
  ASSERT_TRUE(demo_run::Play(shell, "tap Canvas/Inventory/Handle\nwait 0.6\n"));
  ASSERT_NE(barCtl->isVisible, wasVisible) << "the handle toggles the bar";
  if (!barCtl->isVisible) {
    ASSERT_TRUE(demo_run::Play(shell, "tap Canvas/Inventory/Handle\nwait 0.6\n"));
  }
  ASSERT_TRUE(barCtl->isVisible);

  struct Case {
    const char* path;
    const char* sprite;
  } cases[] = {
      {"Canvas/HUD/PauseButton", "Hud_Pause"},       {"Canvas/HUD/HintButton", "Hud_Hint"},
      {"Canvas/HUD/MapButton", "Hud_Map"},           {"Canvas/HUD/RevealButton", "Hud_Reveal"},
      {"Canvas/Inventory/Handle", "Bar_Toggle"},       {"Canvas/Inventory/Page0/Diary", "Bar_Journal"},
      {"Canvas/Inventory/PrevPage", "Bar_Prev"},         {"Canvas/Inventory/NextPage", "Bar_Next"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    GameObject* button = shell.engine().Find(c.path);
    ASSERT_NE(button, nullptr);
    auto* image = button->GetComponent<Image>();
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(image->sprite) << "a flat box, not a drawn button";
    EXPECT_EQ(image->sprite->name, c.sprite);
    EXPECT_EQ(image->color, Color(1, 1, 1, 1)) << "the picture is drawn in its own colours, not tinted";
    const Vec2 native = image->sprite->nativeSize();
    const Rect r = button->rect().rect();
    EXPECT_FLOAT_EQ(native.x, r.width) << "the picture is drawn for the button's own size";
    EXPECT_FLOAT_EQ(native.y, r.height);
    EXPECT_EQ(button->GetComponentInChildren<Text>(true), nullptr) << "a glyph drawn over the picture";

    Vec2 lo, hi;
    EventSystem::ScreenRectOf(button, lo, hi);
    const float in = 3;
    for (Vec2 p : {Vec2{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2}, Vec2{lo.x + in, lo.y + in}, Vec2{hi.x - in, lo.y + in},
                   Vec2{lo.x + in, hi.y - in}, Vec2{hi.x - in, hi.y - in}}) {
      GameObject* hit = events->Raycast(p);
      ASSERT_NE(hit, nullptr) << "nothing under " << p.x << "," << p.y;
      EXPECT_EQ(EventSystem::FindHandler(hit, EventTriggerType::PointerClick), button)
          << "a tap at " << p.x << "," << p.y << " reaches " << hit->name();
    }
  }
  EXPECT_TRUE(shell.Screenshot("hud_skin_" + std::to_string(win.w) + "x" + std::to_string(win.h)));
}

INSTANTIATE_TEST_SUITE_P(Windows, HudSkin, ::testing::Values(Window{1136, 768}, Window{390, 844}),
                         [](const auto& info) { return std::to_string(info.param.w) + "x" + std::to_string(info.param.h); });

}  // namespace

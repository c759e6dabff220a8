// The window as the player sizes it, and the keyboard: at a narrow, the game's own, a wide and a
// portrait size every tappable thing of the hall, its HUD and bar, pause and the title is on
// the visible drawing area, the bands of a narrow window stay plain and a tap given in window
// pixels lands where it is drawn; odd sizes do not crash; fullscreen toggles by key; and a short
// segment (title, hall, the key, a close-up and out of it) is played with the keyboard alone.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/flow/gameplay_controller.h"
#include "game/persistence/game_data.h"
#include "platform/core/engine.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/graphics.h"
#include "platform/ui/renderer.h"
#include "platform/ui/shell.h"
#include "e2e/demo_run.h"
#include "support/test_support.h"

using namespace platform;

namespace {

struct Size {
  int w, h;
  bool letterboxed;
};
const Size kSizes[] = {{700, 768, true}, {1136, 768, false}, {2436, 1125, false}, {768, 1366, true}};

std::string Name(const Size& s) { return std::to_string(s.w) + "x" + std::to_string(s.h); }

// Every active object under `root` that a tap acts on (a button, a scene hotspot, a bar slot)
// whose rectangle is not wholly on the drawing area.
std::vector<std::string> OffScreen(GameObject* root, const std::string& path) {
  std::vector<std::string> out;
  if (!root || !root->activeInHierarchy()) return out;
  auto* g = root->GetComponent<Graphic>();
  bool tappable = g && g->raycastTarget && EventSystem::FindHandler(root, EventTriggerType::PointerClick) == root;
  if (tappable && CanvasGroup::Of(root).alpha > 0.01f) {
    Vec2 a, b;
    EventSystem::ScreenRectOf(root, a, b);
    const float W = static_cast<float>(Screen::width()), H = static_cast<float>(Screen::height());
    if (a.x < -0.5f || a.y < -0.5f || b.x > W + 0.5f || b.y > H + 0.5f)
      out.push_back(path + " [" + std::to_string(int(a.x)) + "," + std::to_string(int(a.y)) + " .. " +
                    std::to_string(int(b.x)) + "," + std::to_string(int(b.y)) + "]");
  }
  for (size_t i = 0; i < root->childCount(); ++i) {
    auto more = OffScreen(root->child(i), path + "/" + root->child(i)->name());
    out.insert(out.end(), more.begin(), more.end());
  }
  return out;
}

void ExpectAllOnScreen(Engine& engine, const std::string& where) {
  for (auto* root : engine.roots()) {
    auto off = OffScreen(root, root->name());
    for (auto& o : off) ADD_FAILURE() << where << ": off the drawing area: " << o;
  }
}

ShellOptions Sized(const std::string& data, const std::string& shots, const std::string& scene, const Size& s) {
  ShellOptions o = demo_run::Options(data, shots, "", scene, 7);
  o.frames = 0;
  o.width = s.w;
  o.height = s.h;
  return o;
}

class WindowSizes : public ::testing::TestWithParam<Size> {};

TEST_P(WindowSizes, EveryTappableThingIsOnTheDrawingArea) {
  const Size s = GetParam();
  testing_support::TempDir data, tmpShots;
  std::string shots = demo_run::ShotsDir(tmpShots.path());
  {
    GameShell shell(Sized(data.path(), shots, "MainMenu", s));
    ASSERT_EQ(shell.Start(), shell_exit::Ok) << shell.error();
    shell.engine().RunFrames(120);
    EXPECT_EQ(Screen::windowWidth(), s.w);
    EXPECT_EQ(Screen::width(), s.w);
    if (s.letterboxed) {
      EXPECT_NEAR(static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()), 1136.f / 768.f, 0.01f);
      EXPECT_LT(Screen::height(), s.h);
    } else {
      EXPECT_EQ(Screen::height(), s.h);
    }
    ExpectAllOnScreen(shell.engine(), "title at " + Name(s));
    EXPECT_TRUE(shell.Screenshot("title_" + Name(s)));
    ASSERT_TRUE(demo_run::Play(shell, "tap Canvas/Menu/Title/Settings\nwait 0.6\n"));
    ExpectAllOnScreen(shell.engine(), "settings at " + Name(s));
    EXPECT_TRUE(shell.Screenshot("settings_" + Name(s)));
  }
  {
    GameShell shell(Sized(data.path(), shots, "Gameplay", s));
    ASSERT_EQ(shell.Start(), shell_exit::Ok) << shell.error();
    shell.engine().RunFrames(120);
    // The bar is slid down out of sight until its tab is tapped; shown, it is all on the screen.
    ASSERT_TRUE(demo_run::Play(shell, "tap Canvas/Inventory/Handle\nwait 0.8\n"));
    ExpectAllOnScreen(shell.engine(), "hall at " + Name(s));
    EXPECT_TRUE(shell.Screenshot("hall_" + Name(s)));
    if (s.letterboxed) {
      // The bands are plain: the clear colour from edge to edge, above and below.
      int band = (s.h - Screen::height()) / 2;
      ASSERT_GT(band, 2);
      uint32_t plain = shell.renderer().PixelAt(0, 0);
      for (int x : {0, s.w / 3, s.w / 2, s.w - 1}) {
        EXPECT_EQ(shell.renderer().PixelAt(x, band / 2), plain) << x;
        EXPECT_EQ(shell.renderer().PixelAt(x, s.h - 1 - band / 2), plain) << x;
      }
      EXPECT_NE(shell.renderer().PixelAt(s.w / 2, s.h / 2), plain) << "the hall is drawn in the middle";
    }
    // A tap in window pixels, as a mouse gives it, lands on the pause button where it is drawn.
    Vec2 at = Screen::ToWindow(ScreenCenterOf(shell.engine().Find("Canvas/HUD/PauseButton")));
    ASSERT_TRUE(demo_run::Play(shell, "tap " + std::to_string(at.x) + " " + std::to_string(at.y) + "\nwait 0.8\n"));
    auto* ctl = GameplaySubsceneController::Instance;
    ASSERT_NE(ctl, nullptr);
    EXPECT_EQ(ctl->TopSubscene(), ctl->GetSubsceneByName(SubsceneName::Gameplay_Pause)) << Name(s);
    ExpectAllOnScreen(shell.engine(), "pause at " + Name(s));
    EXPECT_TRUE(shell.Screenshot("pause_" + Name(s)));
  }
}

INSTANTIATE_TEST_SUITE_P(Window, WindowSizes, ::testing::ValuesIn(kSizes),
                         [](const auto& info) { return Name(info.param); });

TEST(Window, ASliverOrAHugeTargetDrawsWithoutFaultAndF11TogglesFullscreen) {
  testing_support::TempDir data, tmpShots;
  GameShell shell(Sized(data.path(), demo_run::ShotsDir(tmpShots.path()), "Gameplay", {1136, 768, false}));
  ASSERT_EQ(shell.Start(), shell_exit::Ok) << shell.error();
  shell.engine().RunFrames(30);
  for (auto [w, h] : {std::pair{1, 1}, std::pair{20000, 768}, std::pair{1, 900}, std::pair{1136, 768}}) {
    shell.renderer().Resize(w, h);
    shell.engine().RunFrames(3);
    EXPECT_GE(Screen::width(), 1);
    EXPECT_GE(Screen::height(), 1);
    EXPECT_LE(Screen::height(), h);
    EXPECT_TRUE(shell.Screenshot("odd_" + std::to_string(w) + "x" + std::to_string(h))) << w << "x" << h;
  }
  EXPECT_FALSE(shell.fullscreen());
  ASSERT_TRUE(demo_run::Play(shell, "key f11\n"));
  EXPECT_TRUE(shell.fullscreen());
  ASSERT_TRUE(demo_run::Play(shell, "key alt+return\n"));
  EXPECT_FALSE(shell.fullscreen());
  EXPECT_EQ(GameplaySubsceneController::Instance->TopSubscene(),
            GameplaySubsceneController::Instance->GetSubsceneByName(SubsceneName::Gameplay_Game))
      << "the game heard neither key";
}

// Presses Tab until the focus is on `target` (at most once round everything); false otherwise.
bool TabTo(GameShell& shell, GameObject* target) {
  auto* es = EventSystem::current();
  if (!es || !target) return false;
  size_t n = es->Tappables().size() + 1;
  for (size_t i = 0; i < n; ++i) {
    if (es->focused() == target) return true;
    if (!demo_run::Play(shell, "key tab\n")) return false;
  }
  return es->focused() == target;
}

TEST(Keyboard, TitleHallKeyAndACloseUpWithTheKeyboardAlone) {
  testing_support::TempDir data, tmpShots;
  std::string shots = demo_run::ShotsDir(tmpShots.path());
  GameShell shell(Sized(data.path(), shots, "MainMenu", {1136, 768, false}));
  ASSERT_EQ(shell.Start(), shell_exit::Ok) << shell.error();
  Engine& engine = shell.engine();
  engine.RunFrames(90);
  // The first Tab shows the focus on the first thing in reading order: Play.
  ASSERT_TRUE(demo_run::Play(shell, "key tab\n"));
  EXPECT_EQ(EventSystem::current()->focused(), engine.Find("Canvas/Menu/Title/Play"));
  EXPECT_TRUE(shell.Screenshot("keys_title_focus"));
  ASSERT_TRUE(demo_run::Play(shell, "key return\nwait 17\n"));
  ASSERT_EQ(engine.activeScene().name, "Gameplay") << "Play, then the intro";
  auto* ctl = GameplaySubsceneController::Instance;
  ASSERT_NE(ctl, nullptr);
  EXPECT_EQ(ctl->curScene, "Scene1");

  ASSERT_TRUE(TabTo(shell, ctl->FindLiveContainer("Hall_Key_Brass")));
  EXPECT_TRUE(shell.Screenshot("keys_hall_key_focus"));
  ASSERT_TRUE(demo_run::Play(shell, "key space\nwait 1\n"));
  bool picked = false;
  for (auto& inv : GameData::Instance->GetPlayerData()._inventories) picked |= inv._collectibleName == "Key_Brass";
  EXPECT_TRUE(picked) << "Space picked the key up";

  ASSERT_TRUE(TabTo(shell, ctl->FindLiveContainer("Hall_Door_Library")));
  ASSERT_TRUE(demo_run::Play(shell, "key return\nwait 1.5\n"));
  ASSERT_EQ(ctl->curScene, "Scene3");
  ASSERT_TRUE(TabTo(shell, ctl->FindLiveContainer("Library_Painting")));
  ASSERT_TRUE(demo_run::Play(shell, "key return\nwait 1\n"));
  auto* closeUp = ctl->GetSubsceneByName(SubsceneName::Gameplay_Puzzle);
  ASSERT_EQ(ctl->TopSubscene(), closeUp) << "the painting's close-up is open";
  EXPECT_TRUE(shell.Screenshot("keys_closeup"));
  ASSERT_TRUE(demo_run::Play(shell, "key escape\nwait 1.5\n"));
  EXPECT_EQ(ctl->TopSubscene(), ctl->GetSubsceneByName(SubsceneName::Gameplay_Game)) << "Escape is the close-up's Back";
  EXPECT_EQ(ctl->GetGameState(), GameState::PLAY);
  // Escape on the room itself opens pause, and again closes it.
  ASSERT_TRUE(demo_run::Play(shell, "key escape\nwait 0.8\n"));
  EXPECT_EQ(ctl->TopSubscene(), ctl->GetSubsceneByName(SubsceneName::Gameplay_Pause));
  ASSERT_TRUE(demo_run::Play(shell, "key escape\nwait 0.8\n"));
  EXPECT_EQ(ctl->TopSubscene(), ctl->GetSubsceneByName(SubsceneName::Gameplay_Game));
}

}  // namespace

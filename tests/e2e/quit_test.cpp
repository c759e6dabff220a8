// Quitting in the middle of a room: the player is asked first (progress is kept as of the last
// door only), Stay keeps the run going, a second close or Quit ends it, and the next start is
// where the last door left it. On the title, a window close quits at once and Escape asks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/flow/gameplay_controller.h"
#include "game/persistence/game_data.h"
#include "game/ui/alert/alert_window.h"
#include "platform/core/engine.h"
#include "platform/ui/graphics.h"
#include "platform/ui/shell.h"
#include "e2e/demo_run.h"
#include "support/test_support.h"

using namespace platform;

namespace {

// Looks through the live player data by collectible name, so it reports what the running game
// holds at that moment, not what is saved on disk.
bool HasItem(const std::string& name) {
  for (auto& inv : GameData::Instance->GetPlayerData()._inventories)
    if (inv._collectibleName == name) return true;
  return false;
}

// A missing object or Text component gives a placeholder instead of a null dereference, so a
// failed comparison names the path, as in "<no text at Canvas/Alert/Box/No/Label>".
std::string TextOf(const std::string& path) {
  GameObject* go = Engine::Get().Find(path);
  auto* t = go ? go->GetComponent<Text>() : nullptr;
  return t ? t->text : "<no text at " + path + ">";
}

// The alert counts as up when an object named Alert exists under the given root. The root differs
// by scene: "Canvas" in the room, "Canvas/Menu" on the title.
bool AlertUp(const std::string& root) { return Engine::Get().Find(root + "/Alert") != nullptr; }

TEST(Quit, MidRoomAsksFirstAndTheNextStartIsAsOfTheLastDoor) {
  testing_support::TempDir data, tmpShots;
  std::string shots = demo_run::ShotsDir(tmpShots.path());
  // Declared outside the block because the callback fills it by reference and it is compared after
  // the first shell is gone.
  std::vector<std::string> marks;
  {
    // The first shell lives in its own block so that it is destroyed before the second one starts
    // on the same data directory.
    GameShell shell(demo_run::Options(data.path(), shots, "quit_mid_room.script", "Gameplay", 7));
    shell.onMark = [&](const std::string& name) {
      // Recorded before the checks run, so a mark is listed even when its checks fail.
      marks.push_back(name);
      // The checks sit in an inner lambda that returns nothing, because ASSERT macros can't be
      // used in a function that returns a value, as the outer callback does.
      return demo_run::CheckMark(name, [&] {
        auto* ctl = GameplaySubsceneController::Instance;
        ASSERT_NE(ctl, nullptr);
        if (name == "key_picked") {
          // Establishes that the key really was held in this run; without it, the key's absence
          // after the restart would prove nothing.
          EXPECT_TRUE(HasItem("Key_Brass"));
          EXPECT_FALSE(AlertUp("Canvas"));
        } else if (name == "asked" || name == "asked_from_pause") {
          ASSERT_TRUE(AlertUp("Canvas")) << "the close is a question, not a quit";
          EXPECT_EQ(TextOf("Canvas/Alert/Box/Message"), "Quit now? Progress since the last door will be lost.");
          EXPECT_EQ(TextOf("Canvas/Alert/Box/Yes/Label"), "Quit");
          EXPECT_EQ(TextOf("Canvas/Alert/Box/No/Label"), "Stay");
          EXPECT_FALSE(Engine::Get().quitRequested());
        } else if (name == "stayed") {
          EXPECT_FALSE(AlertUp("Canvas"));
          EXPECT_FALSE(Engine::Get().quitRequested());
          EXPECT_EQ(ctl->GetGameState(), GameState::PLAY);
        } else if (name == "paused") {
          EXPECT_NE(Engine::Get().Find("Canvas/Subscenes/Pause/Quit"), nullptr);
        } else {
          // Reached by any mark not named above, so a script that gets past the final close fails
          // here.
          ADD_FAILURE() << "the run went on after the second close";
        }
      });
    };
    EXPECT_EQ(shell.Run(), shell_exit::Ok) << shell.error();
    EXPECT_TRUE(shell.engine().quitRequested()) << "the second close ended the run";
  }
  // The checks above run only for marks that are reached, so this exact comparison is what catches
  // a skipped, repeated or reordered one.
  EXPECT_EQ(marks, (std::vector<std::string>{"key_picked", "asked", "stayed", "paused", "asked_from_pause"}));
  {
    // Reusing data.path() makes this start load what the first run left behind.
    GameShell shell(demo_run::Options(data.path(), shots, "", "Gameplay", 7));
    ASSERT_EQ(shell.Start(), shell_exit::Ok) << shell.error();
    shell.engine().RunFrames(60);
    auto* ctl = GameplaySubsceneController::Instance;
    ASSERT_NE(ctl, nullptr);
    EXPECT_EQ(ctl->curScene, "Scene1");
    // Checked together with the next line: the key must be back in the room and not in the
    // inventory, so neither a lost key nor a doubled one passes.
    EXPECT_FALSE(HasItem("Key_Brass")) << "the key was picked after the last door";
    EXPECT_NE(ctl->FindLiveContainer("Hall_Key_Brass"), nullptr) << "still on its hook";
  }
}

// Calls the controller's handlers directly instead of playing a script, running frames between the
// steps so the engine can act on each one.
TEST(Quit, QuitFromPauseEndsTheRun) {
  testing_support::TempDir data, tmpShots;
  GameShell shell(demo_run::Options(data.path(), demo_run::ShotsDir(tmpShots.path()), "", "Gameplay", 7));
  ASSERT_EQ(shell.Start(), shell_exit::Ok) << shell.error();
  shell.engine().RunFrames(60);
  auto* ctl = GameplaySubsceneController::Instance;
  ASSERT_NE(ctl, nullptr);
  ctl->OnPause();
  shell.engine().RunFrames(40);
  ctl->OnQuit();
  shell.engine().RunFrames(2);
  auto* alert = ctl->_alertWindow.get();
  // The null test comes first, and ASSERT leaves the test here, so the button below is never
  // reached through a null alert.
  ASSERT_TRUE(alert && alert->IsShowing());
  alert->_yesButton->OnClick();
  shell.engine().RunFrames(2);
  EXPECT_TRUE(shell.engine().quitRequested());
}

TEST(Quit, OnTheTitleEscapeAsksAndACloseQuitsAtOnce) {
  testing_support::TempDir data, tmpShots;
  std::vector<std::string> marks;
  // Built after marks, and so destroyed before it, which keeps the reference held by the callback
  // valid for the shell's whole life.
  GameShell shell(demo_run::Options(data.path(), demo_run::ShotsDir(tmpShots.path()), "title_keys.script", "MainMenu", 11));
  shell.onMark = [&](const std::string& name) {
    marks.push_back(name);
    return demo_run::CheckMark(name, [&] {
      if (name == "title_asks") {
        ASSERT_TRUE(AlertUp("Canvas/Menu"));
        EXPECT_EQ(TextOf("Canvas/Menu/Alert/Box/Message"), "Quit the game?");
      } else if (name == "title_stays") {
        EXPECT_FALSE(AlertUp("Canvas/Menu"));
        EXPECT_FALSE(Engine::Get().quitRequested());
      } else if (name == "settings_open") {
        EXPECT_NE(Engine::Get().Find("Canvas/Menu/Settings/Back"), nullptr);
      } else if (name == "settings_closed") {
        // The three checks together show that one Escape did one thing: Settings is gone, the
        // title's Play button is there, and no quit question was raised.
        EXPECT_EQ(Engine::Get().Find("Canvas/Menu/Settings/Back"), nullptr);
        EXPECT_NE(Engine::Get().Find("Canvas/Menu/Title/Play"), nullptr);
        EXPECT_FALSE(AlertUp("Canvas/Menu")) << "Escape closed the screen, it did not ask";
      } else {
        ADD_FAILURE() << "a close on the title did not quit";
      }
    });
  };
  EXPECT_EQ(shell.Run(), shell_exit::Ok) << shell.error();
  // Ending at "settings_closed" shows that no later mark was reached.
  EXPECT_EQ(marks, (std::vector<std::string>{"title_asks", "title_stays", "settings_open", "settings_closed"}));
}

}  // namespace

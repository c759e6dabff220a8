// An input script plays the demo's first two scenes: a story text, an item picked up and used on
// a lock (which plays a sound, a sparkle and an animation), and the door that opens walking to
// the garden. The save files tell what happened; a
// second start resumes in the garden.
#include <gtest/gtest.h>

#include <cstdlib>

#include "game/flow/gameplay_controller.h"
#include "game/inventory/inventory.h"
#include "game/persistence/game_data.h"
#include "platform/core/files.h"
#include "platform/ui/shell.h"
#include "e2e/demo_run.h"
#include "support/test_support.h"

using namespace platform;

namespace {

// A headless run of the demo's gameplay scene driven by one of tests/e2e/scripts.
ShellOptions DemoRun(const std::string& data, const std::string& shots, const std::string& script, long long seed) {
  return demo_run::Options(data, shots, script, "Gameplay", seed);
}

TEST(DoorsRun, ScriptedPlayPicksUsesAndWalksThenResumes) {
  testing_support::TempDir data, tmpShots;
  const char* keep = std::getenv("ESCAPE_SHOTS_DIR");
  ShellOptions o = DemoRun(data.path(), keep ? keep : tmpShots.path(), "hall_to_garden.script", 3);
  {
    GameShell shell(o);
    ASSERT_EQ(shell.Run(), shell_exit::Ok) << shell.error();
    auto* ctl = GameplaySubsceneController::Instance;
    ASSERT_NE(ctl, nullptr);
    EXPECT_EQ(ctl->curScene, "Scene2");
    auto& player = GameData::Instance->GetPlayerData();
    EXPECT_EQ(player._previousScene, "Scene1");
    EXPECT_EQ(player._currentScene, "Scene2");
    ASSERT_EQ(player._inventories.size(), 1u) << "the key was used up on the lock; the coin is kept";
    EXPECT_EQ(player._inventories[0]._collectibleName, "Coin_Old");
    auto hall = Files::ReadAllText(Files::Combine(data.path(), "Scene1_Editable.xml")).value_or("");
    // The key is gone for good, the lock is spent and the door stays open.
    EXPECT_NE(hall.find("uniqueName=\"Hall_Key_Brass\" prefabName=\"PickableContainer\" containerType=\"PICKABLE\" isInvalid=\"true\""),
              std::string::npos);
    EXPECT_NE(hall.find("isInaccesible=\"false\""), std::string::npos);
    // Using the key played the lock's sound, sparkle and glint animation.
    EXPECT_NE(hall.find("soundName=\"door_open\" delay=\"0\" playOnAwake=\"false\" playOnceOnly=\"false\" hasPlayed=\"true\""),
              std::string::npos);
    EXPECT_NE(hall.find("particleType=\"ENDING_SPARKLE\" delay=\"0\" playOnlyOnce=\"false\" hasBeenPlayed=\"true\""),
              std::string::npos);
    EXPECT_NE(hall.find("xsi:type=\"AnimatableXmlData\" componentIndex=\"7\" hasPlayed=\"true\""), std::string::npos);
    EXPECT_TRUE(Files::Exists(Files::Combine(data.path(), "PlayerData.xml")));
  }
  o.script.clear();
  o.frames = 90;
  {
    GameShell shell(o);
    ASSERT_EQ(shell.Run(), shell_exit::Ok) << shell.error();
    ASSERT_NE(GameplaySubsceneController::Instance, nullptr);
    auto* ctl = GameplaySubsceneController::Instance;
    EXPECT_EQ(ctl->curScene, "Scene2") << "resumes in the saved scene";
    auto* slot = ctl->InventoryBarControllerRef->_inventoryBars[0]->GetInventoryItemByIndex(1);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->_collectibleName, "Coin_Old") << "the bar is rebuilt from the player file";
  }
}

}  // namespace

namespace {

TEST(HudRun, MapAndHintsOpenFromTheHudAndGiveTheGameBack) {
  testing_support::TempDir data, shots;
  ShellOptions o = DemoRun(data.path(), shots.path(), "hud_screens.script", 5);
  GameShell shell(o);
  ASSERT_EQ(shell.Run(), shell_exit::Ok) << shell.error();
  auto* ctl = GameplaySubsceneController::Instance;
  ASSERT_NE(ctl, nullptr);
  EXPECT_EQ(ctl->curActiveView.get(), ctl->GetSubsceneByName(SubsceneName::Gameplay_Game));
  EXPECT_EQ(ctl->GetGameState(), GameState::PLAY);
  EXPECT_FALSE(ctl->GetSubsceneByName(SubsceneName::Gameplay_Map)->gameObject()->activeSelf());
  EXPECT_FALSE(ctl->GetSubsceneByName(SubsceneName::Gameplay_Hint)->gameObject()->activeSelf());
  EXPECT_EQ(ctl->_hud->alpha, 1) << "the HUD is back";
  auto& opened = GameData::Instance->GetPlayerData()._openedScenes;
  EXPECT_EQ(opened, std::vector<std::string>{"Scene1"}) << "the hall's map place opened when the hall was shown";
  EXPECT_EQ(shell.screenshotsWritten(), 6);
}

}  // namespace

namespace {

TEST(JournalRun, ADiaryPageShowsInThePopupAndInTheJournal) {
  testing_support::TempDir data, shots;
  ShellOptions o = DemoRun(data.path(), shots.path(), "journal.script", 9);
  GameShell shell(o);
  ASSERT_EQ(shell.Run(), shell_exit::Ok) << shell.error();
  auto* ctl = GameplaySubsceneController::Instance;
  ASSERT_NE(ctl, nullptr);
  EXPECT_EQ(GameData::Instance->GetPlayerData()._diaries, std::vector<uint32_t>{0}) << "DIARY_1 taken once";
  EXPECT_EQ(ctl->curActiveView.get(), ctl->GetSubsceneByName(SubsceneName::Gameplay_Game)) << "back from the journal";
  EXPECT_EQ(ctl->GetGameState(), GameState::PLAY);
  EXPECT_FALSE(shell.engine().Find("Canvas/DiaryPopup/Panel")) << "the pop-up closed";
  EXPECT_EQ(shell.screenshotsWritten(), 6);
}

}  // namespace

namespace {

// The close-up scripts start in the library: at their mark the run walks in the way the hall's
// door does, so they do not depend on how the hall is laid out.
bool WalkIntoLibrary(const std::string& mark) {
  auto* ctl = GameplaySubsceneController::Instance;
  if (mark != "enter_library" || !ctl) return false;
  ctl->SaveAll("Scene3");
  ctl->LoadScene("Scene3", false);
  return true;
}

TEST(CloseUpRun, TilesSolvedByTapsStayInvalidAfterARestart) {
  testing_support::TempDir data, shots;
  const char* keep = std::getenv("ESCAPE_SHOTS_DIR");
  ShellOptions o = DemoRun(data.path(), keep ? keep : shots.path(), "tiles_closeup.script", 11);
  {
    GameShell shell(o);
    shell.onMark = WalkIntoLibrary;
    ASSERT_EQ(shell.Run(), shell_exit::Ok) << shell.error();
    auto library = Files::ReadAllText(Files::Combine(data.path(), "Scene3_Editable.xml")).value_or("");
    // Spent once solved and its map taken.
    EXPECT_NE(library.find("uniqueName=\"Library_Tiles\" prefabName=\"Tiles\" containerType=\"PUZZLE\" isInvalid=\"true\""),
              std::string::npos);
    auto& items = GameData::Instance->GetPlayerData()._inventories;
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]._collectibleName, "Map_Old");
    EXPECT_EQ(GameplaySubsceneController::Instance->curScene, "Scene1");
  }
  o.script.clear();
  o.frames = 0;
  {
    GameShell shell(o);
    ASSERT_EQ(shell.Start(), shell_exit::Ok) << shell.error();
    shell.engine().RunFrames(60);
    auto* ctl = GameplaySubsceneController::Instance;
    ASSERT_NE(ctl, nullptr);
    ctl->SaveAll("Scene3");
    ctl->LoadScene("Scene3", false);
    shell.engine().RunFrames(60);
    EXPECT_EQ(ctl->curScene, "Scene3");
    EXPECT_EQ(ctl->PuzzleSubsceneRef()->puzzleContainers.count("Tiles"), 0u) << "a solved close-up is not built again";
  }
}

}  // namespace

namespace {

TEST(CloseUpRun, ACandlePlacedInTheAltarSlotSolvesIt) {
  testing_support::TempDir data, shots;
  const char* keep = std::getenv("ESCAPE_SHOTS_DIR");
  ShellOptions o = DemoRun(data.path(), keep ? keep : shots.path(), "altar_closeup.script", 13);
  GameShell shell(o);
  shell.onMark = WalkIntoLibrary;
  ASSERT_EQ(shell.Run(), shell_exit::Ok) << shell.error();
  auto cellar = Files::ReadAllText(Files::Combine(data.path(), "Scene4_Editable.xml")).value_or("");
  EXPECT_NE(cellar.find("uniqueName=\"Cellar_Altar_CloseUp\" prefabName=\"Altar\" containerType=\"PUZZLE\" isInvalid=\"true\""),
            std::string::npos);
  // The lit altar opened the crypt door and told the stone in front of it to slide away.
  EXPECT_NE(cellar.find("uniqueName=\"Cellar_Door_Crypt\""), std::string::npos);
  EXPECT_EQ(cellar.find("isInaccesible=\"true\""), std::string::npos) << "no door of the cellar is shut any more";
  EXPECT_NE(cellar.find("hasPlayed=\"true\" playOnAwake=\"true\" isStoryAnim=\"true\" animController=\"Anims/CellarStone\""), std::string::npos);
  for (auto& item : GameData::Instance->GetPlayerData()._inventories) EXPECT_NE(item._collectibleName, "Candle") << "placed";
}

}  // namespace

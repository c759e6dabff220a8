// The game itself, run headless on the demo content: the gameplay scene starts, changes scenes,
// writes its save files, and a second run resumes where the first left off.
#include <gtest/gtest.h>

#include <cstdlib>

#include "game/flow/gameplay_controller.h"
#include "game/inventory/inventory.h"
#include "game/persistence/game_data.h"
#include "platform/core/engine.h"
#include "platform/core/files.h"
#include "platform/core/resources.h"
#include "platform/ui/shell.h"
#include "e2e/demo_run.h"
#include "support/test_support.h"

using namespace platform;

namespace {

// Two shells run one after the other on a single data directory, and the second has to pick up the
// scene and the inventory that the first saved. The block scopes destroy the first shell before
// the second is built, so the hand-over goes through the save files. Both shells are started with
// Start and then moved on by Play, which is why the frame count in the options is zero. The
// controller pointer is fetched anew in each block, since it belongs to the shell of that block.
ShellOptions Options(const std::string& data, const std::string& shots) {
  ShellOptions o = demo_run::Options(data, shots, "", "Gameplay", 7);
  o.frames = 0;
  return o;
}

// Turns seconds into frames at 60 a second; the added half rounds to the nearest frame, where the
// cast alone would cut a product just under a whole number down by one. 0.5 s gives 30 frames.
void Play(GameShell& shell, float seconds) {
  shell.engine().RunFrames(static_cast<int>(seconds * 60 + 0.5f));
}

TEST(GameplayRun, ScenesChangeSaveAndResumeAfterARestart) {
  testing_support::TempDir data, tmpShots;
  // ESCAPE_SHOTS_DIR keeps the screenshots for looking at.
  const char* keep = std::getenv("ESCAPE_SHOTS_DIR");
  std::string shotsDir = keep ? keep : tmpShots.path();
  {
    GameShell shell(Options(data.path(), shotsDir));
    ASSERT_EQ(shell.Start(), shell_exit::Ok) << shell.error();
    Play(shell, 1.0f);
    auto* ctl = GameplaySubsceneController::Instance;
    ASSERT_NE(ctl, nullptr);
    EXPECT_EQ(ctl->GetGameState(), GameState::PLAY);
    EXPECT_EQ(ctl->curScene, "Scene1");
    EXPECT_TRUE(shell.Screenshot("scene1"));

    // The key goes in before SaveAll so that its record reaches the player file, and SaveAll is
    // given the scene about to be entered, which is where the second run must resume.
    ctl->InventoryBarControllerRef->AddInventory("Key_Brass", true);
    ctl->SaveAll("Scene2");
    ctl->LoadScene("Scene2", false);
    EXPECT_EQ(ctl->GetGameState(), GameState::IN_TRANSITION);
    // 15 frames land inside the transition for the picture; the 30 that follow must see it
    // finished.
    Play(shell, 0.25f);
    EXPECT_TRUE(shell.Screenshot("crossfade"));
    Play(shell, 0.5f);
    EXPECT_EQ(ctl->GetGameState(), GameState::PLAY);
    EXPECT_TRUE(shell.Screenshot("scene2"));
    for (auto* f : {"Scene1_Editable.xml", "Scene2_Editable.xml", "PlayerData.xml", "HintsData.xml", "SettingsData.xml"})
      EXPECT_TRUE(Files::Exists(Files::Combine(data.path(), f))) << f;
  }
  {
    GameShell shell(Options(data.path(), shotsDir));
    ASSERT_EQ(shell.Start(), shell_exit::Ok) << shell.error();
    Play(shell, 1.0f);
    auto* ctl = GameplaySubsceneController::Instance;
    ASSERT_NE(ctl, nullptr);
    EXPECT_EQ(ctl->curScene, "Scene2") << "resumes in the saved scene";
    auto& player = GameData::Instance->GetPlayerData();
    ASSERT_EQ(player._inventories.size(), 1u);
    EXPECT_EQ(player._inventories[0]._collectibleName, "Key_Brass");
    // The key's record is at index 0 of the player's list, but its slot is at index 1 of the first
    // bar.
    auto* slot = ctl->InventoryBarControllerRef->_inventoryBars[0]->GetInventoryItemByIndex(1);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->_collectibleName, "Key_Brass") << "the bar is rebuilt from the player file";
    EXPECT_EQ(player._inventories.size(), 1u) << "a rebuild writes no new record";
  }
}

}  // namespace

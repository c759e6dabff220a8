// Leaving a view or a room: a close-up left by its Back after a screen was laid over it and
// taken away again, the room just left while its pictures fade out, and a close-up solved
// just before the player walks out, whose note is still waiting for its moment.
#include <gtest/gtest.h>

#include "e2e/demo_run.h"
#include "game/flow/gameplay_controller.h"
#include "platform/core/files.h"
#include "platform/ui/shell.h"
#include "support/test_support.h"

using namespace platform;

namespace {

// The scripted run must end with the game view active and the close-up gone. The singletons are
// read after Run while the shell is still in scope, and Run must have returned Ok first, since a
// stopped run would leave a state that says nothing about Back.
TEST(CloseUpBackRun, TheCloseUpLeavesTheScreenAfterTheHintBookWasOverIt) {
  testing_support::TempDir data, shots;
  ShellOptions o = demo_run::Options(data.path(), demo_run::ShotsDir(shots.path()), "closeup_hints_back.script", "Gameplay", 17);
  GameShell shell(o);
  // Moves the player to the library when the script reaches its mark, without a door. Another
  // mark, or a mark reached before the controller exists, returns false and changes nothing.
  shell.onMark = [](const std::string& mark) {
    auto* ctl = GameplaySubsceneController::Instance;
    if (mark != "enter_library" || !ctl) return false;
    // The room being left is saved before the next one is loaded, the same order a door uses.
    ctl->SaveAll("Scene3");
    ctl->LoadScene("Scene3", false);
    return true;
  };
  ASSERT_EQ(shell.Run(), shell_exit::Ok) << shell.error();
  auto* ctl = GameplaySubsceneController::Instance;
  ASSERT_NE(ctl, nullptr);
  EXPECT_EQ(ctl->curScene, "Scene3");
  auto* closeUp = ctl->GetSubsceneByName(SubsceneName::Gameplay_Puzzle);
  EXPECT_EQ(ctl->curActiveView.get(), ctl->GetSubsceneByName(SubsceneName::Gameplay_Game));
  EXPECT_EQ(closeUp->_state, UIView::EState::STATE_HIDDEN);
  // Checked apart from the view's state, because a view can count as hidden while its object is
  // still active and drawn.
  EXPECT_FALSE(closeUp->gameObject()->activeSelf()) << "the close-up panel and its tiles are off the room";
  EXPECT_FALSE(shell.engine().Find("Canvas/Subscenes/Puzzle/Tiles"));
  EXPECT_EQ(ctl->GetGameState(), GameState::PLAY);
  EXPECT_EQ(ctl->_hud->alpha, 1);
  EXPECT_EQ(shell.screenshotsWritten(), 5);  // the three of the script, the first and the last frame
}

}  // namespace

namespace {

// The player must have reached Scene2 without the page. The journal has to be empty and the saved
// hall has to list the page as still valid, so a page lost from both places fails too.
TEST(LeavingRoomRun, TheHallsPageCannotBeTakenWhileTheHallFadesOut) {
  testing_support::TempDir data, shots;
  ShellOptions o = demo_run::Options(data.path(), demo_run::ShotsDir(shots.path()), "hall_page_after_leaving.script", "Gameplay", 19);
  GameShell shell(o);
  ASSERT_EQ(shell.Run(), shell_exit::Ok) << shell.error();
  auto* ctl = GameplaySubsceneController::Instance;
  ASSERT_NE(ctl, nullptr);
  EXPECT_EQ(ctl->curScene, "Scene2");
  EXPECT_TRUE(GameData::Instance->GetPlayerData()._diaries.empty()) << "the page stays in the hall";
  // The hall is no longer the current scene, so its saved file is read. The text sought spans
  // several attributes and therefore depends on their written order.
  auto hall = demo_run::FileText(data.path(), "Scene1_Editable.xml");
  EXPECT_TRUE(demo_run::Has(hall, "uniqueName=\"Hall_Diary_ManorGhost\" prefabName=\"EntryContainer\" containerType=\"ENTRY\" isInvalid=\"false\""));
}

}  // namespace

namespace {

TEST(LeavingRoomRun, TheFuseBoxsNoteIsKeptWhenThePlayerWalksOutAtOnce) {
  // Written before the shell starts, so the run begins in Scene5 holding the fuse. The notes are
  // empty, so a note found later was earned in this run.
  testing_support::TempDir data, shots;
  // In the shed with the fuse, as the workbench leaves the player.
  ASSERT_TRUE(Files::WriteAllText(Files::Combine(data.path(), "PlayerData.xml"), R"(<?xml version="1.0" encoding="utf-8"?>
<AbstractDataPersister xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema" xsi:type="PlayerDataPersister" previousScene="Scene2" currentScene="Scene5" burnManorCounter="0" hasPlayedIntro="true">
  <inventories>
    <inventory spriteName="Fuse" collectibleName="Fuse" />
  </inventories>
  <notes />
  <diaries />
  <openedScenes>
    <openedScene>Scene1</openedScene>
  </openedScenes>
</AbstractDataPersister>
)"));
  ShellOptions o = demo_run::Options(data.path(), demo_run::ShotsDir(shots.path()), "shed_fusebox_leave.script", "Gameplay", 23);
  // Comparing whole lists means a missing note, a second copy or a different note each fails.
  const std::vector<uint32_t> lamps{static_cast<uint32_t>(EntryName::LAMPS)};
  {
    // The block destroys this shell before another one starts on the same data directory.
    GameShell shell(o);
    ASSERT_EQ(shell.Run(), shell_exit::Ok) << shell.error();
    auto* ctl = GameplaySubsceneController::Instance;
    ASSERT_NE(ctl, nullptr);
    EXPECT_EQ(ctl->curScene, "Scene2") << "walked out to the garden";
    auto shed = demo_run::FileText(data.path(), "Scene5_Editable.xml");
    ASSERT_TRUE(demo_run::Has(shed, "uniqueName=\"Shed_FuseBox_CloseUp\" prefabName=\"ShedFuseBox\" containerType=\"PUZZLE\" isInvalid=\"true\""))
        << "solved, so never built again";
    EXPECT_EQ(GameData::Instance->GetPlayerData()._notes, lamps) << "the lamps' note is in the journal, once";
  }
  // With no script the second run solves nothing, so the note can come from the saved record
  // alone.
  o.script.clear();
  o.frames = 30;
  {
    GameShell shell(o);
    ASSERT_EQ(shell.Run(), shell_exit::Ok) << shell.error();
    EXPECT_EQ(GameData::Instance->GetPlayerData()._notes, lamps) << "and still there after a restart";
  }
}

}  // namespace

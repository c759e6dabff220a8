// The garden and the shed played by an input script on the real game, from arriving in the garden
// with the old coin and the rope. At every door the test reads what the save files say: the well,
// the two locks and their counter, the door they open, the fuse that lights the shed and (through
// the garden's stored state) the garden lamp, the chest and the side door it switches to the
// hall. A second start then resumes with all of it kept.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "game/flow/gameplay_controller.h"
#include "game/inventory/inventory.h"
#include "game/persistence/game_data.h"
#include "game/scene/interaction/interaction_composites.h"
#include "game/scene/interaction/linkers.h"
#include "game/scene/presentation/image_composites.h"
#include "platform/core/files.h"
#include "platform/ui/shell.h"
#include "e2e/demo_run.h"
#include "support/test_support.h"

using namespace platform;

namespace {

ShellOptions ShedRun(const std::string& data, const std::string& shots, const std::string& script) {
  return demo_run::Options(data, shots, script, "Gameplay", 17);
}

// The player as the hall leaves them at the garden door: the coin, the rope from the cellar and
// the chest's key found down there too.
void ArriveInTheGarden(const std::string& data) {
  const char* player = R"(<?xml version="1.0" encoding="utf-8"?>
<AbstractDataPersister xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema" xsi:type="PlayerDataPersister" previousScene="Scene1" currentScene="Scene2" burnManorCounter="0" hasPlayedIntro="true">
  <inventories>
    <inventory spriteName="Coin_Old" collectibleName="Coin_Old" />
    <inventory spriteName="Rope" collectibleName="Rope" />
    <inventory spriteName="Key_Chest" collectibleName="Key_Chest" />
  </inventories>
  <notes />
  <diaries />
  <openedScenes>
    <openedScene>Scene1</openedScene>
  </openedScenes>
</AbstractDataPersister>
)";
  ASSERT_TRUE(Files::WriteAllText(Files::Combine(data, "PlayerData.xml"), player));
}

using demo_run::FileText;
using demo_run::Has;

// The one record of a container in a scene file, from its opening tag to the next container.
std::string RecordOf(const std::string& sceneXml, const std::string& uniqueName) {
  size_t at = sceneXml.find("uniqueName=\"" + uniqueName + "\"");
  if (at == std::string::npos) return "<no record " + uniqueName + ">";
  size_t end = sceneXml.find("</Composites>", at);
  return sceneXml.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// What a door mark saw: the scene the game is in and the files on disk at that moment.
struct DoorVisit {
  std::string mark, scene, player, hints, garden, shed;
  std::vector<std::string> items;
};

std::vector<std::string> ItemsOf(const PlayerDataPersister& p) {
  std::vector<std::string> out;
  for (auto& i : p._inventories) out.push_back(i._collectibleName);
  return out;
}

SaveableContainerObject* Live(ContainerType type, const std::string& name) {
  auto* game = GameplaySubsceneController::Instance->GameSubsceneRef();
  return game ? game->GetSaveableContainer(type, name) : nullptr;
}

// One of the two locks is not enough: the counter holds one solve and the door ignores taps; a
// wrong item on the well only earns its own text and stays in the bar.
TEST(ShedRun, OneLockOffLeavesTheShedDoorShut) {
  testing_support::TempDir data, shots;
  ArriveInTheGarden(data.path());
  GameShell shell(ShedRun(data.path(), shots.path(), "shed_one_lock.script"));
  ASSERT_EQ(shell.Run(), shell_exit::Ok) << shell.error();
  auto* ctl = GameplaySubsceneController::Instance;
  ASSERT_NE(ctl, nullptr);
  EXPECT_EQ(ctl->curScene, "Scene2") << "the tap on the shut door went nowhere";
  EXPECT_EQ(ItemsOf(GameData::Instance->GetPlayerData()), (std::vector<std::string>{"Coin_Old", "Key_Chest"}))
      << "the coin was refused by the well, the rope and the padlock key were used";
  auto* counter = Live(ContainerType::COUNTER_PUZZLE_SOLVED, "Garden_ShedDoorLocks");
  ASSERT_NE(counter, nullptr);
  auto* count = counter->gameObject()->GetComponent<CounterSolvedPuzzle>();
  EXPECT_EQ(count->_currentSolvedPuzzle, 1);
  EXPECT_EQ(count->_maxSolvedPuzzle, 2);
  auto* door = Live(ContainerType::TO_GAME_SCENE, "Garden_Door_Shed");
  ASSERT_NE(door, nullptr);
  EXPECT_TRUE(door->gameObject()->GetComponent<ToGameScene>()->_isInaccesible);
  auto* open = Live(ContainerType::STORY_TEXT, "Garden_Door_Shed_Open");
  ASSERT_NE(open, nullptr);
  EXPECT_FLOAT_EQ(open->gameObject()->GetComponent<Drawable>()->GetImage()->color.a, 0) << "the open door is not shown yet";
  auto* padlock = Live(ContainerType::TO_PUZZLE_SCENE, "Garden_Padlock");
  ASSERT_NE(padlock, nullptr);
  EXPECT_TRUE(padlock->_isInvalid);
  EXPECT_EQ(padlock->gameObject()->GetComponent<Drawable>()->GetSpriteName(), "plain") << "the opened padlock is gone";
  EXPECT_EQ(GameData::Instance->GetPlayerData()._burnManorCounter, 1);
}

TEST(ShedRun, GardenAndShedPlayedThroughAndKeptAcrossARestart) {
  testing_support::TempDir data, tmpShots;
  const char* keep = std::getenv("ESCAPE_SHOTS_DIR");
  ArriveInTheGarden(data.path());
  ShellOptions o = ShedRun(data.path(), keep ? keep : tmpShots.path(), "shed_run.script");
  std::vector<DoorVisit> visits;
  {
    GameShell shell(o);
    shell.onMark = [&](const std::string& mark) {
      auto* ctl = GameplaySubsceneController::Instance;
      if (!ctl || mark.rfind("door_", 0) != 0) return false;
      visits.push_back({mark, ctl->curScene, FileText(data.path(), "PlayerData.xml"), FileText(data.path(), "HintsData.xml"),
                        FileText(data.path(), "Scene2_Editable.xml"), FileText(data.path(), "Scene5_Editable.xml"),
                        ItemsOf(GameData::Instance->GetPlayerData())});
      return true;
    };
    ASSERT_EQ(shell.Run(), shell_exit::Ok) << shell.error();
    ASSERT_EQ(visits.size(), 4u);
    for (auto& v : visits) {
      SCOPED_TRACE(v.mark);
      EXPECT_EQ("door_" + v.scene, v.mark) << "each door led where it should";
      EXPECT_TRUE(Has(v.player, "currentScene=\"" + v.scene + "\"")) << "the player file was written at the door";
    }

    // Both locks off: the door opened and the shed is entered. The well is spent and the key it
    // gave went into the padlock.
    {
      const DoorVisit& v = visits[0];
      EXPECT_EQ(v.items, (std::vector<std::string>{"Key_Chest"})) << "the coin turned the latch screw";
      EXPECT_TRUE(Has(RecordOf(v.garden, "Garden_Well"), "isInvalid=\"true\""));
      EXPECT_TRUE(Has(RecordOf(v.garden, "Garden_Well"), "hasInventoryUsed=\"true\""));
      EXPECT_TRUE(Has(RecordOf(v.garden, "Garden_Padlock_CloseUp"), "isInvalid=\"true\""));
      EXPECT_TRUE(Has(RecordOf(v.garden, "Garden_Latch_CloseUp"), "isInvalid=\"true\""));
      EXPECT_TRUE(Has(RecordOf(v.garden, "Garden_Padlock"), "isInvalid=\"true\"")) << "the locks' hotspots are spent";
      EXPECT_TRUE(Has(RecordOf(v.garden, "Garden_Latch"), "isInvalid=\"true\""));
      EXPECT_TRUE(Has(RecordOf(v.garden, "Garden_ShedDoorLocks"), "currentSolvedPuzzle=\"2\""));
      EXPECT_TRUE(Has(RecordOf(v.garden, "Garden_Door_Shed"), "isInaccesible=\"false\""));
      EXPECT_TRUE(Has(RecordOf(v.garden, "Garden_Door_Shed_Open"), "color=\"FFFFFFFF\"")) << "the open door shows";
      EXPECT_TRUE(Has(RecordOf(v.garden, "Garden_Lamp"), "spriteName=\"Lamp_Dark\""));
      EXPECT_TRUE(Has(RecordOf(v.garden, "Garden_ShedWindow"), "spriteName=\"ShedWindow_Dark\""));
      EXPECT_TRUE(Has(v.player, "burnManorCounter=\"2\""));
      EXPECT_TRUE(Has(v.player, "<openedScene>Scene2</openedScene>"));
    }
    // The fuse went in, the garden switch was turned and the player walked out of the shed's back
    // door: the shed's bulb and the chest's hotspot are saved, and the garden's file has the lit
    // window and lamp.
    {
      const DoorVisit& v = visits[1];
      EXPECT_TRUE(Has(RecordOf(v.shed, "Shed_FuseBox_CloseUp"), "isInvalid=\"true\""));
      EXPECT_TRUE(Has(RecordOf(v.shed, "Shed_Bulb"), "color=\"FFFFFFFF\""));
      EXPECT_TRUE(Has(RecordOf(v.shed, "Shed_Shadow"), "spriteName=\"plain\"")) << "the dark over the corner is gone";
      EXPECT_TRUE(Has(RecordOf(v.shed, "Shed_Chest"), "unclickable=\"false\"")) << "the lit corner can be tapped";
      EXPECT_TRUE(Has(RecordOf(v.shed, "Shed_FuseBox"), "spriteName=\"FuseBox_On\"")) << "its hotspot shows the box working";
      EXPECT_TRUE(Has(RecordOf(v.garden, "Garden_ShedWindow"), "spriteName=\"ShedWindow_Lit\"")) << "the fuse lit the window";
      EXPECT_TRUE(Has(RecordOf(v.garden, "Garden_Lamp"), "spriteName=\"Lamp_Lit\"")) << "the garden switch lit the lamp";
      EXPECT_TRUE(Has(v.player, "<openedScene>Scene5</openedScene>"));
      EXPECT_TRUE(Has(v.player, "<notes>\n    <note>2</note>")) << "the lamps note";
      EXPECT_TRUE(Has(v.hints, "hintId=\"HintPuzzleMatches\""));
    }
    // Out through the side door, which the chest's lock switched to the hall.
    {
      const DoorVisit& v = visits[3];
      EXPECT_EQ(v.items, (std::vector<std::string>{"Medallion_Sun"}));
      EXPECT_TRUE(Has(RecordOf(v.shed, "Shed_SideDoor"), "toGameScene=\"Scene1\""));
      EXPECT_TRUE(Has(RecordOf(v.shed, "Shed_Chest_CloseUp"), "isInvalid=\"true\"")) << "every part of the chest is spent";
      EXPECT_TRUE(Has(RecordOf(v.shed, "Shed_Chest"), "spriteName=\"Chest_Small_Open\""));
      EXPECT_TRUE(Has(v.player, "previousScene=\"Scene5\""));
      EXPECT_TRUE(Has(v.player, "burnManorCounter=\"4\""));
      EXPECT_EQ(GameData::Instance->GetPlayerData()._diaries, (std::vector<uint32_t>{1, 2}));
      EXPECT_EQ(GameData::Instance->GetPlayerData()._notes, (std::vector<uint32_t>{2}));
      for (const char* hint : {"HintPuzzleBucket", "HintPuzzleGateCutter", "HintPuzzleSaw", "HintPuzzleFixOars", "HintPuzzleMatches",
                               "HintPuzzleAppleTree", "HintPuzzleJewelryBox", "HintPuzzleGasCanister", "HintPuzzleMagicBeans"})
        EXPECT_TRUE(GameData::Instance->GetHintData().GetHint(hint)->_hasSolved) << hint;
    }
  }

  // A new start resumes in the hall with the medallion; both rooms come back as they were left.
  o.script.clear();
  o.frames = 0;
  GameShell shell(o);
  ASSERT_EQ(shell.Start(), shell_exit::Ok) << shell.error();
  shell.engine().RunFrames(60);
  auto* ctl = GameplaySubsceneController::Instance;
  ASSERT_NE(ctl, nullptr);
  EXPECT_EQ(ctl->curScene, "Scene1");
  EXPECT_EQ(ItemsOf(GameData::Instance->GetPlayerData()), (std::vector<std::string>{"Medallion_Sun"}));

  ctl->SaveAll("Scene2");
  ctl->LoadScene("Scene2", false);
  shell.engine().RunFrames(60);
  ASSERT_EQ(ctl->curScene, "Scene2");
  auto* lamp = Live(ContainerType::STORY_TEXT, "Garden_Lamp");
  ASSERT_NE(lamp, nullptr);
  EXPECT_EQ(lamp->gameObject()->GetComponent<Drawable>()->GetSpriteName(), "Lamp_Lit");
  auto* door = Live(ContainerType::TO_GAME_SCENE, "Garden_Door_Shed");
  ASSERT_NE(door, nullptr);
  EXPECT_FALSE(door->gameObject()->GetComponent<ToGameScene>()->_isInaccesible);
  EXPECT_EQ(Live(ContainerType::TO_PUZZLE_SCENE, "Garden_Padlock"), nullptr) << "spent lock hotspots are not placed";
  EXPECT_EQ(Live(ContainerType::TO_PUZZLE_SCENE, "Garden_Latch"), nullptr);
  EXPECT_TRUE(ctl->PuzzleSubsceneRef()->puzzleContainers.empty()) << "both lock close-ups are solved";

  ctl->SaveAll("Scene5");
  ctl->LoadScene("Scene5", false);
  shell.engine().RunFrames(60);
  ASSERT_EQ(ctl->curScene, "Scene5");
  EXPECT_EQ(Live(ContainerType::COUNTER_PUZZLE_SOLVED, "Garden_ShedDoorLocks"), nullptr)
      << "the garden's counter, which has no picture to fade, went back to its pool with the garden";
  auto* side = Live(ContainerType::SWITCHABLE_TO_GAME_SCENE, "Shed_SideDoor");
  ASSERT_NE(side, nullptr);
  EXPECT_EQ(side->gameObject()->GetComponent<SwitchableToGameScene>()->_toGameScene, "Scene1");
  auto* chest = Live(ContainerType::TO_PUZZLE_SCENE, "Shed_Chest");
  ASSERT_NE(chest, nullptr);
  EXPECT_TRUE(chest->gameObject()->GetComponent<Drawable>()->GetImage()->raycastTarget);
  auto* bulb = Live(ContainerType::STORY_TEXT, "Shed_Bulb");
  ASSERT_NE(bulb, nullptr);
  EXPECT_FLOAT_EQ(bulb->gameObject()->GetComponent<Drawable>()->GetImage()->color.a, 1);
  EXPECT_TRUE(ctl->PuzzleSubsceneRef()->puzzleContainers.empty()) << "fuse box and chest are done";
}

}  // namespace

// The workshop's vial played in the order a player may well choose: the rings arranged first, the
// beaker used afterwards. The close-up must open again for it, or the matches (and the ending)
// are lost for good.
#include <gtest/gtest.h>

#include "game/flow/gameplay_controller.h"
#include "game/flow/subscenes.h"
#include "game/persistence/game_data.h"
#include "game/scene/interaction/interaction_composites.h"
#include "platform/core/engine.h"
#include "platform/core/files.h"
#include "platform/ui/shell.h"
#include "e2e/demo_run.h"
#include "support/test_support.h"

using namespace platform;

namespace {

// Reads the running game's player data, not the save file, and matches the collectible name
// exactly, so each answer is the state at the moment of the mark.
bool Holds(const std::string& item) {
  for (auto& i : GameData::Instance->GetPlayerData()._inventories)
    if (i._collectibleName == item) return true;
  return false;
}

// Gives null both when the object is not there and when it, or a parent of it, is inactive, so one
// null check means the close-up is not on view.
GameObject* CloseUp() {
  auto* obj = Engine::Get().Find("Canvas/Subscenes/Puzzle/ArrangeVial");
  return obj && obj->activeInHierarchy() ? obj : nullptr;
}

TEST(VialRun, ArrangedBeforeTheBeakerItOpensAgainAndGivesTheMatches) {
  testing_support::TempDir data, shots;
  PlayerDataPersister player;
  player.Reset();
  player._currentScene = "Scene30";
  player._previousScene = "Scene1";
  player._hasPlayedIntro = true;
  for (const char* item : {"Beaker", "Towel"})
    player._inventories.push_back(Filled<InventoryXmlData>([&](auto& r) {
      // The sprite is "Beaker_Inventory" while the collectible is plain "Beaker"; Holds compares
      // the second.
      r._spriteName = std::string(item) + "_Inventory";
      r._collectibleName = item;
    }));
  // The save must be on disk before the shell runs on the same data folder, as it is what puts the
  // player in Scene30 with both items.
  ASSERT_TRUE(Files::WriteAllText(Files::Combine(data.path(), "PlayerData.xml"), XMLDataSerializer::Write(player)));

  std::vector<std::string> marks;
  GameShell shell(demo_run::Options(data.path(), demo_run::ShotsDir(shots.path()), "vial_arranged_first.script", "Gameplay", 30));
  shell.onMark = [&](const std::string& name) {
    return demo_run::CheckMark(name, [&] {
      // Recorded before the checks, since a failed ASSERT leaves this lambda at once and the mark
      // would otherwise be missing from the final list.
      marks.push_back(name);
      auto* puzzles = GameplaySubsceneController::Instance->PuzzleSubsceneRef();
      ASSERT_NE(puzzles, nullptr);
      // The container is searched for by its unique name, not by its map key, and stays null when
      // nothing matches; the branches that read it assert that first.
      SaveableContainerObject* vial = nullptr;
      for (auto& [key, c] : puzzles->puzzleContainers)
        if (c && c->_uniqueName == "Workshop_Vial_CloseUp") vial = c.get();
      if (name == "arranged" || name == "open_again") {
        ASSERT_NE(CloseUp(), nullptr) << "the close-up is on view";
        ASSERT_NE(vial, nullptr);
        EXPECT_FALSE(vial->_isInvalid) << "the beaker and the towel are still to come";
        EXPECT_TRUE(Holds("Beaker"));
      } else if (name == "matches") {
        EXPECT_TRUE(Holds("Matches"));
        EXPECT_FALSE(Holds("Beaker"));
        EXPECT_FALSE(Holds("Towel"));
        ASSERT_NE(vial, nullptr);
        EXPECT_TRUE(vial->_isInvalid) << "done with: the rings, the beaker and the towel";
      } else if (name == "spent") {
        EXPECT_EQ(CloseUp(), nullptr) << "a spent vial does not open again";
      }
    });
  };
  ASSERT_EQ(shell.Run(), shell_exit::Ok) << shell.error();
  // The exact list also proves that the checks ran: a mark left out, repeated or out of order
  // fails here.
  EXPECT_EQ(marks, (std::vector<std::string>{"arranged", "open_again", "matches", "spent"}));
}

}  // namespace

// The workshop's gem maze in the shipped content, played headless by real drags at a fast and at
// a slow frame rate: the gem comes to rest on each block in its way, never falls through one,
// and drops out only once the way is clear.
#include <gtest/gtest.h>

#include <cstdlib>

#include "game/flow/gameplay_controller.h"
#include "game/persistence/game_data.h"
#include "game/puzzles/tool_solvable.h"
#include "game/scene/interaction/interaction_composites.h"
#include "platform/core/engine.h"
#include "platform/core/files.h"
#include "platform/ui/shell.h"
#include "e2e/demo_run.h"
#include "support/test_support.h"

using namespace platform;

namespace {

// The parameter is the fixed frame time in seconds. The constructor writes the save before a test
// body builds its shell, and each run at each rate begins from that same save.
class WorkshopRun : public ::testing::TestWithParam<float> {
 protected:
  WorkshopRun() {
    // The player stands in the workshop with the square key from the chess drawer.
    PlayerDataPersister player;
    // Reset comes before the assignments so that it cannot undo them.
    player.Reset();
    player._currentScene = "Scene10";
    player._previousScene = "Scene5";
    player._hasPlayedIntro = true;
    // The key must be the only item held: the gem_taken mark later expects exactly one item, and
    // anything left over would break that count.
    player._inventories.clear();
    player._inventories.push_back(Filled<InventoryXmlData>([](auto& r) {
      r._spriteName = "Key_Trunk";
      r._collectibleName = "Key_Trunk";
    }));
    player._openedScenes = {"Scene1", "Scene5", "Scene10"};
    EXPECT_TRUE(Files::WriteAllText(Files::Combine(data.path(), "PlayerData.xml"), XMLDataSerializer::Write(player)));
  }

  // Takes a name below the maze's panel. Null is a result the tests rely on, as a gem that has
  // left the maze is no longer found here.
  GameObject* Maze(const std::string& name) { return Engine::Get().Find("Canvas/Subscenes/Puzzle/DragTrunk/Slider/Panel/" + name); }

  // The gem sits on top of `block`, in the shaft.
  void ExpectGemOn(const std::string& block) {
    auto* b = Maze(block);
    auto* gem = Maze("Gem");
    ASSERT_NE(b, nullptr);
    ASSERT_NE(gem, nullptr);
    // The sums take anchored positions as centres. With a block at y 100 and 40 high, its top is
    // 120, and a gem 60 high should then be at 150, give or take half a unit.
    float top = b->rect().anchoredPosition.y + b->rect().size().y / 2;
    EXPECT_NEAR(gem->rect().anchoredPosition.y, top + gem->rect().size().y / 2, 0.5f) << "resting on " << block;
    EXPECT_NEAR(gem->rect().anchoredPosition.x, 0, 1e-3f);
  }

  // Both scripts report here. Each name is recorded before its checks, and a name that fits no
  // branch is only recorded, so a misspelt mark shows up in the first test's list but not in the
  // second's count.
  bool Mark(const std::string& name) {
    return demo_run::CheckMark(name, [&] {
      marks.push_back(name);
      if (name == "gem_on_first_block") ExpectGemOn("BlockA");
      else if (name == "gem_on_second_block") ExpectGemOn("BlockB");
      else if (name == "gem_dropped_out") {
        EXPECT_EQ(Maze("Gem"), nullptr) << "the gem left the maze";
        auto* slider = Engine::Get().Find("Canvas/Subscenes/Puzzle/DragTrunk/Slider");
        ASSERT_NE(slider, nullptr);
        ASSERT_NE(slider->GetComponent<Puzzleable>(), nullptr);
        EXPECT_TRUE(slider->GetComponent<Puzzleable>()->_hasSolved);
        auto* reward = Engine::Get().Find("Canvas/Subscenes/Puzzle/DragTrunk/GemReward");
        ASSERT_NE(reward, nullptr);
        EXPECT_TRUE(reward->activeInHierarchy());
      } else if (name.rfind("tool_", 0) == 0) {
        // The close-up's own solving operation, as the content tools call it.
        auto* closeUp = Engine::Get().Find("Canvas/Subscenes/Puzzle/" + name.substr(5));
        ASSERT_NE(closeUp, nullptr) << name;
        // The solver is found by its interface, whatever its concrete type, and the first one met
        // is kept. The name after the five characters of "tool_" is the close-up, so
        // "tool_DragChess" searches below DragChess.
        IToolSolvable* tool = nullptr;
        for (auto* c : closeUp->GetComponentsInChildren<Component>())
          if (!tool) tool = dynamic_cast<IToolSolvable*>(c);
        ASSERT_NE(tool, nullptr) << name;
        EXPECT_TRUE(tool->SolveByTool()) << name;
      } else if (name.rfind("solved_", 0) == 0) {
        const std::string closeUp = name.substr(7);
        // The object that carries the solved flag differs by close-up: DragShapes has it on
        // itself, DragChess on its Drawer, and any other on its Slider. "solved_DragChess" thus
        // checks DragChess/Drawer.
        const char* holder = closeUp == "DragShapes" ? "" : closeUp == "DragChess" ? "/Drawer" : "/Slider";
        auto* obj = Engine::Get().Find("Canvas/Subscenes/Puzzle/" + closeUp + holder);
        ASSERT_NE(obj, nullptr) << name;
        ASSERT_NE(obj->GetComponent<Puzzleable>(), nullptr) << name;
        EXPECT_TRUE(obj->GetComponent<Puzzleable>()->_hasSolved) << name;
      } else if (name == "gem_taken") {
        auto& inv = GameData::Instance->GetPlayerData()._inventories;
        // The run began with Key_Trunk alone, so a single item that is the gem shows both that the
        // key went and that the gem came.
        ASSERT_EQ(inv.size(), 1u);
        EXPECT_EQ(inv[0]._collectibleName, "Gem_Green") << "the key was used up, the gem taken";
      }
    });
  }

  // Members are built before the constructor's body runs, which is why the body can already write
  // into the data folder.
  testing_support::TempDir data, shots;
  std::vector<std::string> marks;
};

TEST_P(WorkshopRun, TheGemRestsOnEachBlockAndDropsOutOnlyOnceTheWayIsClear) {
  // When the variable is set, the pictures go to that folder instead of the temporary one. The
  // tool test below does not read it.
  const char* keep = std::getenv("ESCAPE_SHOTS_DIR");
  ShellOptions o = demo_run::Options(data.path(), keep ? keep : shots.path(), "workshop_maze.script", "Gameplay", 19);
  o.fixedDt = GetParam();
  GameShell shell(o);
  shell.onMark = [&](const std::string& name) { return Mark(name); };
  ASSERT_EQ(shell.Run(), shell_exit::Ok) << shell.error();
  EXPECT_EQ(marks, (std::vector<std::string>{"gem_on_first_block", "gem_on_second_block", "gem_dropped_out", "gem_taken"}));
}

TEST_P(WorkshopRun, TheToolSolvesEachCloseUpFromItsShippedSolution) {
  ShellOptions o = demo_run::Options(data.path(), shots.path(), "workshop_tools.script", "Gameplay", 23);
  o.fixedDt = GetParam();
  GameShell shell(o);
  shell.onMark = [&](const std::string& name) { return Mark(name); };
  ASSERT_EQ(shell.Run(), shell_exit::Ok) << shell.error();
  // Only the number of marks is checked here, as the checks for each name are in Mark; the count
  // catches a script whose marks did not all arrive.
  EXPECT_EQ(marks.size(), 6u);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, WorkshopRun, ::testing::Values(1.f / 60, 1.f / 15),
                         [](const auto& info) { return info.param > 0.05f ? std::string("Slow") : std::string("Fast"); });

}  // namespace

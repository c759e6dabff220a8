// The solver on the demo (the ending is reached, and its route plays the game to the ending
// again) and on a copy of the demo made unwinnable (it says so, and why).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "game/author/solver.h"
#include "game/author/start_anywhere.h"
#include "game/flow/gameplay_controller.h"
#include "game/flow/scripted/automate_anim.h"
#include "platform/core/files.h"
#include "platform/ui/shell.h"
#include "support/test_support.h"

using namespace platform;

namespace {

std::string Demo() { return testing_support::SourceDir() + "/content"; }

std::string Joined(const std::vector<std::string>& lines) {
  std::string s;
  for (auto& l : lines) s += l + "\n";
  return s;
}

TEST(Solver, FinishesTheDemoAndItsRoutePlaysToTheEnding) {
  author::SolveReport r = author::Solve({Demo()});
  ASSERT_EQ(r.error, "");
  ASSERT_TRUE(r.endingReached) << Joined(r.deadEnds);
  EXPECT_TRUE(r.deadEnds.empty()) << Joined(r.deadEnds);
  // Items spent on the way are not reported as never used, however they left the bar: the rope
  // on the well, the lamp oil's lantern through its own solve operation.
  for (const char* spent : {"Key_Brass", "Rope", "Medallion_Moon", "Seal_Ember"})
    EXPECT_EQ(std::find(r.unusedItems.begin(), r.unusedItems.end(), spent), r.unusedItems.end()) << spent;
  EXPECT_TRUE(r.unreachedContainers.empty()) << Joined(r.unreachedContainers);
  EXPECT_GT(r.states, 10);
  ASSERT_FALSE(r.route.empty());
  EXPECT_EQ(r.route.front(), "#! start --room Scene1");
  EXPECT_EQ(r.route.back(), "mark ending");
  EXPECT_LT(r.routeSteps, r.tried) << "the route leaves out the walks that came back where play had been";

  // The route is an input script the game plays: from the same start it reaches the ending room.
  testing_support::TempDir dir, data;
  std::string script;
  for (auto& l : r.route) script += l + "\n";
  ShellOptions o;
  o.content = Demo();
  o.dataDir = data.path();
  o.scene = "Gameplay";
  o.headless = true;
  o.script = dir.Write("route.script", script);
  ASSERT_EQ(author::PrepareStart({"Scene1", {}, {}}, Demo(), data.path()), "");
  bool ended = false;
  GameShell shell(o);
  shell.onMark = [&](const std::string& name) {
    if (name == "solve") return author::SolveVisiblePuzzle();
    ended = name == "ending" && GameplaySubsceneController::Instance &&
            GameplaySubsceneController::Instance->curScene == AutoAnimShowDiaryFinale::FINALE_SCENE;
    return ended;
  };
  EXPECT_EQ(shell.Run(), shell_exit::Ok) << shell.error();
  EXPECT_TRUE(ended);
}

// The rope never lies in the cellar: the well cannot be climbed, and the ending is out of reach.
TEST(Solver, SaysWhyACopyWithoutTheRopeCannotBeFinished) {
  testing_support::TempDir copy;
  std::filesystem::copy(Demo(), copy.path(), std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  const std::string cellar = copy.File("Resources/XmlData/Scene4.xml");
  std::string xml = Files::ReadAllText(cellar).value_or("");
  const std::string live = "uniqueName=\"Cellar_Rope\" prefabName=\"PickableContainer\" containerType=\"PICKABLE\" isInvalid=\"false\"";
  auto at = xml.find(live);
  ASSERT_NE(at, std::string::npos);
  xml.replace(at + live.size() - 7, 7, "\"true\"");
  ASSERT_TRUE(Files::WriteAllText(cellar, xml));

  author::SolveReport r = author::Solve({copy.path()});
  ASSERT_EQ(r.error, "");
  EXPECT_FALSE(r.endingReached);
  std::string deadEnds = Joined(r.deadEnds);
  EXPECT_NE(deadEnds.find("the ending (Scene85) cannot be reached"), std::string::npos) << deadEnds;
  EXPECT_NE(deadEnds.find("Scene2: Garden_Well asks for Rope, which is never found"), std::string::npos) << deadEnds;
  // What lies beyond the well is never met.
  std::string unreached = Joined(r.unreachedContainers);
  EXPECT_NE(unreached.find("Scene85: Finale_Ending"), std::string::npos) << unreached;
  EXPECT_EQ(unreached.find("Cellar_Rope"), std::string::npos) << "a thing spent from the start is not looked for";
}

}  // namespace

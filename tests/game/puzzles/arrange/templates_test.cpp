// The family's components as content writes them: every type is known by its name and its
// fields read from a template, references included.
#include <gtest/gtest.h>

#include "game/content_check/content_check.h"
#include "game/puzzles/arrange/item_anim_puzzles.h"
#include "game/puzzles/arrange/swap_puzzles.h"
#include "game/puzzles/arrange/toggle_puzzles.h"
#include "game/puzzles/puzzle_fixture.h"
#include "platform/core/log.h"

using namespace platform;

namespace {

// A working lamp puzzle, plus components of other close-ups that are there to have one field each
// read back. A ref of "." means the object itself, others are paths below the root, such as
// "S2/On". Refs may point ahead: the container names a Puzzleable listed after it, and the group
// and the lamp switch refer to each other.
const char* kLamps = R"({"name": "Lamps", "components": [
  {"type": "SaveableContainerObject", "_containerType": "PUZZLE", "_components": [{"ref": ".", "component": "Puzzleable"}]},
  {"type": "Puzzleable"},
  {"type": "PuzzleLampSwitch", "_puzzleable": {"ref": ".", "component": "Puzzleable"},
   "_toggleObjectGroup": {"ref": ".", "component": "ToggleObjectGroup"}},
  {"type": "ToggleObjectGroup", "_solverList": [2],
   "_clickedObjects": [{"ref": "S1", "component": "ClickableToggleVisibility"}, {"ref": "S2", "component": "ClickableToggleVisibility"}],
   "_puzzleLogic": {"ref": ".", "component": "PuzzleLampSwitch"}},
  {"type": "PuzzleVial", "DROP_Y": -40},
  {"type": "SwapTilesPuzzle", "_rumbleOnSolved": true},
  {"type": "TogglePuzzleRequireNote", "_entryName": "HARP"},
  {"type": "PuzzleRequireAnimReceiveSolution", "_noteSolution": "FATE"},
  {"type": "PuzzleGasPump", "_inventoryName": "gem"},
  {"type": "PuzzleBrooches", "_chainFinalPos": [3, 4]},
  {"type": "RagMirrorArea", "_requiredInventoryName": "rope"}],
 "children": [
   {"name": "S1", "components": [{"type": "ClickableToggleVisibility", "_OnObjects": [{"ref": "S1/On"}]}],
    "children": [{"name": "On", "active": false}]},
   {"name": "S2", "components": [{"type": "ClickableToggleVisibility", "_OnObjects": [{"ref": "S2/On"}]}],
    "children": [{"name": "On", "active": false}]}]})";

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class TemplateTest : public puzzle_testing::PlayFixture {};

TEST_F(TemplateTest, ACloseUpTemplateBuildsTheFamilysComponentsWithTheirFields) {
  // The resource must be written before LoadTemplate asks for it.
  WriteResource("Puzzles/ArrangeLamps.json", kLamps);
  LogCapture log;
  auto* tpl = Resources::LoadTemplate("Puzzles/ArrangeLamps");
  ASSERT_NE(tpl, nullptr);
  // An unknown type or field would be expected to show as an error, so none may be logged while
  // loading. The message guards against an empty log, since it is built from the first captured
  // line.
  EXPECT_EQ(log.Count(LogLevel::Error), 0) << (log.lines().empty() ? "" : log.lines()[0].text);
  auto* obj = Instantiate(tpl);
  Frames(1);
  auto* group = obj->GetComponent<ToggleObjectGroup>();
  ASSERT_NE(group, nullptr);
  // The braces make a list with the single entry 2, not two zeros.
  EXPECT_EQ(group->_solverList, std::vector<int>{2});
  ASSERT_EQ(group->_clickedObjects.size(), 2u);
  EXPECT_EQ(obj->GetComponent<PuzzleVial>()->DROP_Y, -40);
  EXPECT_TRUE(obj->GetComponent<SwapTilesPuzzle>()->_rumbleOnSolved);
  EXPECT_EQ(obj->GetComponent<TogglePuzzleRequireNote>()->_entryName, EntryName::HARP);
  EXPECT_EQ(obj->GetComponent<PuzzleRequireAnimReceiveSolution>()->_noteSolution, EntryName::FATE);
  EXPECT_EQ(obj->GetComponent<PuzzleGasPump>()->_inventoryName, "gem");
  // The extra parentheses keep the macro from splitting its argument at the comma inside the
  // braces.
  EXPECT_EQ(obj->GetComponent<PuzzleBrooches>()->_chainFinalPos, (Vec2{3, 4}));
  EXPECT_EQ(obj->GetComponent<RagMirrorArea>()->_requiredInventoryName, "rope");

  // The lamps play from the template alone.
  ctl->AddNewNoteSolution(EntryName::LAMPS);
  // Index 1 is the second lamp, which is number 2 in _solverList: the solver counts from 1. S1 is
  // left off, so this single tap completes the solution.
  group->_clickedObjects[1]->OnTap();
  EXPECT_TRUE(obj->GetComponent<Puzzleable>()->_hasSolved);
  EXPECT_TRUE(obj->Find("S2/On")->activeSelf());
}

}  // namespace

namespace {

// A template with one fault of each kind this family adds to the content checker.
const char* kBad = R"({"name": "ArrangeBad", "components": [
  {"type": "SaveableContainerObject", "_containerType": "PUZZLE", "_components": [{"ref": ".", "component": "Puzzleable"}]},
  {"type": "Puzzleable"},
  {"type": "PuzzleVial"},
  {"type": "SwappablePuzzleLogic", "_correctViewTag": ["1"]},
  {"type": "ToggleObjectGroup", "_solverList": [2, 1],
   "_clickedObjects": [{"ref": "S1", "component": "ClickableToggleVisibility"}, {"ref": "S2", "component": "ClickableToggleVisibility"}]},
  {"type": "RagMirrorArea"},
  {"type": "PuzzleJewelryBox"}],
 "children": [
   {"name": "Board", "components": [{"type": "UISelection",
     "UIChildren": [{"ref": "Board/A", "component": "UIView"}, {"ref": "Board/B", "component": "UIView"}]}],
    "children": [{"name": "A", "components": [{"type": "UIView", "_viewTag": "2"}]},
                 {"name": "B", "components": [{"type": "UIView", "_viewTag": "1"}]}]},
   {"name": "S1", "components": [{"type": "ClickableToggleVisibility"}]},
   {"name": "S2", "components": [{"type": "ClickableToggleVisibility"}]}]})";

// The same faulty template goes through the checker and then through the running game. Its vial
// has one correct tag for the two pieces A and B and no drop, the solver list [2, 1] falls at its
// second entry, the mirror has no mask and the jewelry box no chain. The vial names no selection,
// yet it is matched with the one on Board.
TEST_F(TemplateTest, TheContentCheckerReportsTheFamilysFaultsAndTheCloseUpStillRuns) {
  WriteResource("Puzzles/ArrangeBad.json", kBad);
  content_check::Report report;
  {
    // The inner scope ends this capture before `log` is created, so that the later checks see only
    // what the running close-up reports.
    LogCapture quiet;
    report = content_check::CheckContent();
  }
  std::vector<std::string> ours;
  // The checker goes through all content, so only the lines that name this template are kept;
  // faults elsewhere do not affect the test.
  for (auto& line : report.Lines(content_check::Severity::Error))
    if (line.find("Puzzles/ArrangeBad.json") != std::string::npos) ours.push_back(line);
  auto has = [&](const std::string& fragment) {
    return std::any_of(ours.begin(), ours.end(), [&](auto& l) { return l.find(fragment) != std::string::npos; });
  };
  // On failure this prints the lines found, which shows whether the wording changed or the fault
  // was missed.
  EXPECT_TRUE(has("PuzzleVial: 1 correct tags for 2 pieces")) << testing::PrintToString(ours);
  EXPECT_TRUE(has("PuzzleVial: no drop (_liquidRectTrans)"));
  EXPECT_TRUE(has("ToggleObjectGroup: solver list is not ascending at entry 2"));
  EXPECT_TRUE(has("RagMirrorArea: no mirror mask (_mirrorMask)"));
  EXPECT_TRUE(has("PuzzleJewelryBox: no lamp chain (_lampChainDrawable or _lampChainUniqueName)"));

  LogCapture log;
  auto* obj = Instantiate(Resources::LoadTemplate("Puzzles/ArrangeBad"));
  Frames(3);
  // At run time the line names the object too, here ArrangeBad, where the checker's lines give the
  // file.
  EXPECT_TRUE(log.Contains("PuzzleVial on ArrangeBad: no drop (_liquidRectTrans)"));
  EXPECT_TRUE(log.Contains("ToggleObjectGroup on ArrangeBad: solver list is not ascending at entry 2"));
  obj->SetActive(false);  // closes without a fault
  // One more frame after closing, so that work left over from the close-up gets a chance to run
  // within the test.
  Frames(1);
}

}  // namespace

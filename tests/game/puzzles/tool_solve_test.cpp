// One close-up of every puzzle family (and of the generic pieces) built from a small template:
// the content tools find its IToolSolvable among the components, it refuses while its gate (a
// note, the items) is shut and changes nothing, then solves by its own rules, and refuses once
// solved.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/puzzles/puzzle_fixture.h"
#include "game/puzzles/tool_solvable.h"
#include "platform/core/resources.h"

using namespace platform;

namespace {

// The container and its Puzzleable, as every close-up template starts.
std::string CloseUp(const std::string& name, const std::string& components, const std::string& children = "[]") {
  // The pieces are joined as plain text with no escaping. `components` follows a comma, so it must
  // hold at least one object and no trailing comma, while `children` must be a whole array with
  // its brackets. The reference "." means the template's root, where the Puzzleable sits.
  return R"({"name": ")" + name + R"(", "components": [
    {"type": "SaveableContainerObject", "_containerType": "PUZZLE", "_components": [{"ref": ".", "component": "Puzzleable"}]},
    {"type": "Puzzleable"}, )" +
         components + R"(], "children": )" + children + "}";
}

// A value without its key, so that each template can put it behind its own "_puzzleable" field.
const std::string kPuzzleable = R"({"ref": ".", "component": "Puzzleable"})";

// Breaks a circle: ToolCase names the fixture in its callback, and the fixture needs the complete
// ToolCase as its parameter type.
class ToolSolveTest;

// `family` ends up both in the resource path and in the test's name, so it must be unique among
// the cases and made of characters that GoogleTest accepts in a name.
struct ToolCase {
  const char* family;
  std::string json;
  // Opens the gate (gives the note or the items); null: nothing shuts it.
  std::function<void(ToolSolveTest&)> open;
  // Must cover the puzzle's own delay before it counts as solved. The stretched portraits wait two
  // seconds, hence their 2.2, and the puzzle that plays an animation gets 1.0.
  float settle = 0.1f;  // seconds the solution takes to count by the puzzle's rules
};

// The public methods are for the cases' callbacks, which stand outside the class and get the
// running test only as a reference.
class ToolSolveTest : public puzzle_testing::PlayFixture, public ::testing::WithParamInterface<ToolCase> {
 public:
  void GiveItem(const std::string& item) { Give(item); }
  void AddNote(EntryName note) { ctl->AddNewNoteSolution(note); }
};

std::function<void(ToolSolveTest&)> Note(EntryName note) {
  // Captured by value, since the callback runs inside a test long after Note has returned.
  return [note](ToolSolveTest& t) { t.AddNote(note); };
}

// The same steps serve every family, so nothing here may depend on one puzzle's rules; what
// differs comes from the case's json, `open` and `settle`. A refusal must both return false and
// leave the puzzle unsolved, while an accepted solve may need time before it counts.
TEST_P(ToolSolveTest, FoundAmongTheComponentsRefusedWhileShutThenSolvesOnce) {
  const ToolCase& c = GetParam();
  // Written for each case although only the gramophone's template names it, and before the
  // template is loaded, so that the reference can be resolved.
  WriteResource("Anims/Play.json", puzzle_testing::kPlayController);
  WriteResource(std::string("Puzzles/Tool") + c.family + ".json", c.json);
  auto* tpl = Resources::LoadTemplate(std::string("Puzzles/Tool") + c.family);
  ASSERT_NE(tpl, nullptr);
  auto* obj = Instantiate(tpl);
  // Lets the new components start up before the tool asks them anything.
  Frames(2);
  auto* puzzleable = obj->GetComponent<Puzzleable>();
  auto solvers = obj->GetComponentsInChildren<IToolSolvable>(true);
  // Exactly one, as a second solver would leave the tools to choose between them. The assertion
  // also guards the [0] below.
  ASSERT_EQ(solvers.size(), 1u) << "one way for the tools to solve it";
  IToolSolvable* solver = solvers[0];

  // Cases without a gate skip this block and are solved straight away.
  if (c.open) {
    EXPECT_FALSE(solver->SolveByTool()) << "the gate is shut";
    // Waits longer than a real solve takes, so one that the refused call had wrongly set going
    // would show. For the portraits this is 2.7 s, against 2.2 s allowed for the true solve.
    Seconds(c.settle + 0.5f);
    EXPECT_FALSE(puzzleable->_hasSolved);
    c.open(*this);
    // A frame for the puzzle to take in the new note or items before it is asked again.
    Frames(1);
  }
  // True means that the solution was accepted, not that it already counts; `_hasSolved` is checked
  // only after the settling time.
  EXPECT_TRUE(solver->SolveByTool());
  Seconds(c.settle);
  EXPECT_TRUE(puzzleable->_hasSolved);
  // A second call must report false even though the gate is open and the pieces stand right.
  EXPECT_FALSE(solver->SolveByTool()) << "already solved";
}

// Two pieces in a selection, tagged "2" then "1".
const std::string kBoard = R"([{"name": "Board", "components": [{"type": "UISelection",
    "UIChildren": [{"ref": "Board/A", "component": "UIView"}, {"ref": "Board/B", "component": "UIView"}]}],
  "children": [{"name": "A", "rect": {"pos": [-50, 0]}, "components": [{"type": "UIView", "_viewTag": "2"}]},
               {"name": "B", "rect": {"pos": [50, 0]}, "components": [{"type": "UIView", "_viewTag": "1"}]}]}])";
// Paths start at the template's root, whichever object holds the reference: the board names its
// own children "Board/A" and "Board/B".
const std::string kBoardRef = R"({"ref": "Board", "component": "UISelection"})";

// Where a template gives its start, it differs from the answer, so solving has work to do: tags
// "2", "1" against "1", "2", rotation 1 against 3, fill 0.3 against 0.8, the first tetris block at
// (-100, -80) against (0, 40). Toggle, Rotation, Listen and Drag have no gate, so for them the
// refusal is checked only after solving. A new family needs one more ToolCase here; the lambda at
// the end turns its `family` into the test's name.
INSTANTIATE_TEST_SUITE_P(
    EveryFamily, ToolSolveTest,
    ::testing::Values(
        ToolCase{"Swap", CloseUp("Tiles", R"({"type": "PuzzleSwapCandle", "_uiSelection": )" + kBoardRef +
                                               R"(, "_puzzleable": )" + kPuzzleable + R"(},
            {"type": "SwappablePuzzleLogic", "_correctViewTag": ["1", "2"]})",
                                         kBoard),
                 Note(EntryName::PICTURE_CANDLE)},
        ToolCase{"Toggle", CloseUp("Pattern", R"({"type": "TogglePuzzle", "_uiSelection": )" + kBoardRef +
                                                  R"(, "_puzzleable": )" + kPuzzleable + R"(},
            {"type": "ToggleablePuzzleLogic", "_enabledIndexes": [1]})",
                                            kBoard)},
        ToolCase{"ItemSlots", CloseUp("Altar", R"({"type": "ToggleRequirePickableContainer",
              "_toggleRequirePickables": [{"ref": "L", "component": "ToggleRequirePickable"},
                                          {"ref": "R", "component": "ToggleRequirePickable"}],
              "_toggleListener": {"ref": ".", "component": "ToggleRequirePickablePuzzle"}},
            {"type": "ToggleRequirePickableLogic", "_requiredInventoryNames": ["key", "gem"]},
            {"type": "ToggleRequirePickablePuzzle", "_puzzleable": )" + kPuzzleable + R"(,
              "_toggleRequireContainer": {"ref": ".", "component": "ToggleRequirePickableContainer"},
              "_toggleLogicObject": {"ref": ".", "component": "ToggleRequirePickableLogic"}})",
                                              R"([
            {"name": "L", "components": [{"type": "Image"}, {"type": "ToggleRequirePickable", "_requireInventoryNames": ["key", "gem"],
              "_correctItem": "key", "_image": {"ref": "L", "component": "Image"}}]},
            {"name": "R", "components": [{"type": "Image"}, {"type": "ToggleRequirePickable", "_requireInventoryNames": ["key", "gem"],
              "_correctItem": "gem", "_image": {"ref": "R", "component": "Image"}}]}])"),
                 [](ToolSolveTest& t) {
                   // Both items are needed: each slot takes either of them, but the left one is
                   // right only with the key and the right one only with the gem.
                   t.GiveItem("key");
                   t.GiveItem("gem");
                 }},
        ToolCase{"ItemsThenAnimation", CloseUp("Gramophone", R"({"type": "Animator", "controller": "Anims/Play"},
            {"type": "PuzzleRequireWithAnim", "_animator": {"ref": ".", "component": "Animator"}, "_puzzleable": )" +
                                                                 kPuzzleable + R"(,
              "_requireInventories": [{"ref": "Horn", "component": "RequireInventory"}]})",
                                                     R"([{"name": "Horn", "components": [
              {"type": "SaveableContainerObject", "_containerType": "REQUIRE_INVENTORY", "_uniqueName": "Horn",
               "_components": [{"ref": "Horn", "component": "Clickable"}, {"ref": "Horn", "component": "RequireInventory"}]},
              {"type": "Clickable"}, {"type": "RequireInventory", "_requiredInventoryName": "key"}]}])"),
                 [](ToolSolveTest& t) { t.GiveItem("key"); }, 1.0f},
        ToolCase{"Rotation", CloseUp("Symbols", R"({"type": "PuzzleNatureSymbols", "_puzzleable": )" + kPuzzleable + R"(,
              "_blockRotateGroup": {"ref": ".", "component": "RotateClickObjectGroup"}},
            {"type": "RotateClickObjectGroup", "_puzzleLogic": {"ref": ".", "component": "PuzzleNatureSymbols"},
              "_objects": [{"ref": "P", "component": "RotateClick"}]})",
                                             R"([{"name": "P", "components": [{"type": "Image"},
              {"type": "RotateClick", "_totalRotationIndex": 4, "_answerRotationIndex": 3, "_initRotation": 1, "_rotateTime": 0.1}]}])")},
        ToolCase{"Cycling", CloseUp("Flowers", R"({"type": "PuzzleFlowersGem", "_puzzleable": )" + kPuzzleable + R"(,
              "_objectGroup": {"ref": ".", "component": "MultipleChildObjectGroup"}},
            {"type": "MultipleChildObjectGroup", "_puzzleLogic": {"ref": ".", "component": "PuzzleFlowersGem"},
              "_objects": [{"ref": "F", "component": "MultipleChildObject"}]})",
                                            R"([{"name": "F", "components": [{"type": "MultipleChildObject",
              "_childs": [{"ref": "F/A"}, {"ref": "F/B"}, {"ref": "F/C"}], "_correctActiveChild": 3}],
              "children": [{"name": "A"}, {"name": "B"}, {"name": "C"}]}])"),
                 Note(EntryName::FLOWER_PETALS)},
        ToolCase{"Ordered", CloseUp("Chimes", R"({"type": "PuzzleWindChimeBell", "_puzzleable": )" + kPuzzleable + R"(,
              "_selectObjectByOrder": {"ref": ".", "component": "SelectObjectByOrder"}},
            {"type": "SelectObjectByOrder", "_puzzleLogic": {"ref": ".", "component": "PuzzleWindChimeBell"},
              "_clickedObjects": [{"ref": "A", "component": "IndexClickedObject"}, {"ref": "B", "component": "IndexClickedObject"}],
              "_solverList": [2, 1]})",
                                           R"([{"name": "A", "components": [{"type": "IndexClickedObject"}]},
              {"name": "B", "components": [{"type": "IndexClickedObject"}]}])"),
                 Note(EntryName::WIND_CHIME_BELL)},
        ToolCase{"Listen", CloseUp("Piano", R"({"type": "PuzzlePiano", "_puzzleable": )" + kPuzzleable + R"(,
              "_song1": [{"ref": "K0", "component": "PianoNote"}], "_delayToNextNote1": [0.4],
              "_song2": [{"ref": "K1", "component": "PianoNote"}], "_delayToNextNote2": [0.4],
              "_song3": [{"ref": "K1", "component": "PianoNote"}, {"ref": "K0", "component": "PianoNote"}],
              "_delayToNextNote3": [0.4, 0.4]})",
                                          R"([{"name": "K0", "components": [{"type": "Image"}, {"type": "PianoNote"}]},
              {"name": "K1", "components": [{"type": "Image"}, {"type": "PianoNote"}]}])")},
        ToolCase{"Drag", CloseUp("Tetris", R"({"type": "PuzzleTetrisBlocks", "_puzzleable": )" + kPuzzleable + R"(,
              "_tetrisBlocks": [{"ref": "A", "component": "TetrisBlock"}, {"ref": "B", "component": "TetrisBlock"}]})",
                                         R"([{"name": "A", "rect": {"pos": [-100, -80]}, "components": [{"type": "TetrisBlock",
                "_correctPos": [0, 40], "_puzzleTetrisBlock": {"ref": ".", "component": "PuzzleTetrisBlocks"}}]},
              {"name": "B", "rect": {"pos": [-70, -80]}, "components": [{"type": "TetrisBlock",
                "_correctPos": [20, 40], "_puzzleTetrisBlock": {"ref": ".", "component": "PuzzleTetrisBlocks"}}]}])")},
        ToolCase{"Swipe", CloseUp("Portraits", R"({"type": "PuzzleStretchPortraits", "_puzzleable": )" + kPuzzleable + R"(,
              "_portraits": [{"ref": "P", "component": "StretchablePortrait"}], "_solvedConditions": [0.8]})",
                                          R"([{"name": "P", "components": [{"type": "Image"}, {"type": "StretchablePortrait",
              "_portraitImage": {"ref": "P", "component": "Image"}, "_initialFillAmount": 0.3,
              "_puzzleStretchPortraits": {"ref": ".", "component": "PuzzleStretchPortraits"}}]}])"),
                 Note(EntryName::BAMBOO_STRETCH_PORTRAITS), 2.2f}),
    [](const ::testing::TestParamInfo<ToolCase>& info) { return std::string(info.param.family); });

}  // namespace

// Close-ups whose pieces are the children of a selection: swap arrangements (integer tags and
// pairs), toggle patterns, vetoes on taps and the solution-note gate, each solved through the
// container's Puzzleable.
#include <gtest/gtest.h>

#include "game/puzzles/selection_puzzles.h"
#include "game/puzzles/puzzle_fixture.h"

using namespace platform;
using puzzle_testing::PuzzleBox;

namespace {

// Builds small boards of tagged pieces, plays them by tapping, and checks the resulting order or
// pattern and whether the container's Puzzleable is solved. Board() makes the selection and its
// pieces, and a lambda from the test adds the puzzle with the logic component that holds the
// solution. A tap changes the selection, which reports to the puzzle registered as its callback.
// Frames run before the first tap so that this registration has taken place. Veto is a click
// condition that refuses until a test sets allow.
class Veto : public Component, public IClickableCondition {
 public:
  bool allow = false;
  bool CanClick() override { return allow; }
};

// Accepts its pattern only once the player holds the lamps note.
class NoteGatedToggle : public TogglePuzzle {
 public:
  // Passing the call on to the base class is what solves the puzzle. Returning early leaves it
  // unsolved and the pieces playable, so a later move that gives the right pattern gets here
  // again.
  void AllIndexesEnabled() override {
    if (!HasSolutionNote(EntryName::LAMPS)) return;
    TogglePuzzle::AllIndexesEnabled();
  }
};

// The pieces vector keeps the order of creation while swaps reorder selection->UIChildren, so
// pieces[1] stays the same piece wherever it has moved.
class SelectionPuzzleTest : public puzzle_testing::PlayFixture {
 protected:
  // A container with a board of pieces tagged `tags`; `logic` adds the puzzle components.
  template <class F>
  PuzzleBox Board(const std::vector<std::string>& tags, PieceTapAction action, F&& logic) {
    return MakePuzzle("Board", [&](GameObject& g, PuzzleBox& b) {
      auto board = GameObject::CreateDetached("Pieces");
      selection = board->AddComponent<UISelection>();
      pieces.clear();
      for (size_t i = 0; i < tags.size(); ++i) {
        auto piece = GameObject::CreateDetached("P" + tags[i]);
        // Places are 50 apart, so a swap shows up in a piece's x position.
        piece->rect().anchoredPosition = {static_cast<float>(i) * 50, 0};
        auto* view = piece->AddComponent<UIView>();
        view->_viewTag = tags[i];
        auto* tap = piece->AddComponent<PuzzlePieceTap>();
        tap->_action = action;
        taps.push_back(tap);
        pieces.push_back(view);
        selection->UIChildren.emplace_back(view);
        board->AdoptChild(std::move(piece));
      }
      // The selection is already filled at this point but the board is not yet a child of g, so
      // the lambda must use the selection member and not search g's children.
      logic(g, b);
      g.AdoptChild(std::move(board));
    });
  }
  // Looks the piece up by tag, not by place, so the same call hits the same piece after any number
  // of swaps.
  void Tap(const std::string& tag) {
    for (auto* t : taps)
      if (t->_view->_viewTag == tag) return t->OnTap();
    // FAIL ends only this helper; the test is marked as failed but carries on after the call.
    FAIL() << "no piece " << tag;
  }
  std::string Order() const {
    std::string s;
    // Each tag is followed by a space, the last one too, which is why the expected strings end in
    // one.
    for (auto& c : selection->UIChildren) s += c->_viewTag + " ";
    return s;
  }
  // Reads the order of the objects under the board, which is held apart from the UIChildren list
  // that Order() reads. A swap has to change both, so tests compare the two.
  std::string SiblingOrder() const {
    std::string s;
    for (auto* g : selection->gameObject()->children()) s += g->GetComponent<UIView>()->_viewTag + " ";
    return s;
  }

  UISelection* selection = nullptr;
  std::vector<UIView*> pieces;
  std::vector<PuzzlePieceTap*> taps;
};

TEST(TryParseIntTest, ReadsWholeDecimalIntegersOnly) {
  struct Case {
    const char* text;
    // Blanks around the number and a sign are accepted, but the whole text must be used up, so
    // "1a" and "3.5" fail. 99999999999 fails because it does not fit a 32-bit int.
    bool ok;
    int value;
  } cases[] = {{"12", true, 12}, {" 7 ", true, 7}, {"-3", true, -3}, {"+4", true, 4}, {"x", false, 0},
               {"", false, 0},   {"1a", false, 0}, {"3.5", false, 0}, {"99999999999", false, 0}};
  for (auto& c : cases) {
    int v = 0;
    EXPECT_EQ(TryParseInt(c.text, v), c.ok) << c.text;
    // The value is compared only after a success, so what a failed parse leaves in v is not fixed
    // by this test.
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

TEST_F(SelectionPuzzleTest, SwapsCheckOnlyIntegerTagsAndSolveThroughThePuzzleable) {
  Soundable* sound = nullptr;
  auto box = Board({"2", "1", "3", "x"}, PieceTapAction::SWAP, [&](GameObject& g, PuzzleBox& b) {
    auto* arrange = g.AddComponent<ArrangePuzzle>();
    // The fourth place wants 4, but no piece has that tag; the board can be solved only because
    // "x" is not an integer and is skipped there.
    g.AddComponent<SwappablePuzzleLogic>()->_correctViewTag = {"1", "2", "3", "4"};
    sound = g.AddComponent<Soundable>();
    arrange->_uiSelection = selection;
    arrange->_puzzleable = b.puzzleable;
  });
  Frames(1);
  auto* arrange = box.root->GetComponent<ArrangePuzzle>();
  EXPECT_EQ(selection->_swapCallback, arrange) << "the puzzle registers with the selection";
  EXPECT_EQ(arrange->_soundable.get(), sound) << "it takes the Soundable beside it";

  Tap("3");
  Tap("3");
  EXPECT_EQ(Order(), "2 1 3 x ") << "the same piece twice only deselects it";
  EXPECT_EQ(selection->GetSelectedChild(), nullptr);

  Tap("3");
  Tap("x");
  EXPECT_EQ(Order(), "2 1 x 3 ");
  Tap("2");
  Tap("1");
  // At the third place x is skipped, but at the fourth 3 is compared with 4 and fails, so the
  // board is not solved yet.
  EXPECT_EQ(Order(), "1 2 x 3 ");
  EXPECT_FALSE(box.puzzleable->_hasSolved) << "3 at the place of 4 is wrong";
  // The piece tagged 1 was created second, at x = 50, and now stands at 0.
  EXPECT_EQ(pieces[1]->GetPos().x, 0) << "swapped pieces trade places";
  EXPECT_EQ(SiblingOrder(), "1 2 x 3 ");

  Tap("x");
  Tap("3");
  EXPECT_EQ(Order(), "1 2 3 x ");
  EXPECT_TRUE(box.puzzleable->_hasSolved) << "the non-integer tag against 4 is not checked";
  EXPECT_TRUE(box.container->_isInvalid);
  EXPECT_EQ(box.recorder->Count(ComponentEvent::PUZZLE_SOLVED), 1);
  EXPECT_FALSE(selection->IsSwappable());

  Tap("1");
  Tap("2");
  EXPECT_EQ(Order(), "1 2 3 x ") << "no swaps once solved";
  EXPECT_EQ(box.recorder->Count(ComponentEvent::PUZZLE_SOLVED), 1);
}

TEST_F(SelectionPuzzleTest, PairsAcceptEitherOrderAndArrangeAllCorrectlyRestoresTheListedOrder) {
  auto box = Board({"b", "c", "a", "d"}, PieceTapAction::SWAP, [&](GameObject& g, PuzzleBox& b) {
    auto* arrange = g.AddComponent<ArrangePuzzle>();
    g.AddComponent<SwappablePairingLogic>()->_correctTagView = {"a", "b", "c", "d"};
    arrange->_uiSelection = selection;
    arrange->_puzzleable = b.puzzleable;
  });
  Frames(1);
  // The swap turns b c a d into b a c d. Places one and two then hold the pair (a, b) in reverse
  // and three and four hold (c, d), which is enough.
  Tap("c");
  Tap("a");
  EXPECT_EQ(Order(), "b a c d ");
  EXPECT_TRUE(box.puzzleable->_hasSolved) << "the pair (a, b) counts as b, a";

  // Reopened solved close-ups show the exact solved order, although swaps are off.
  box.root->GetComponent<SwappablePairingLogic>()->ArrangeAllCorrectly(selection);
  EXPECT_EQ(Order(), "a b c d ");
  EXPECT_EQ(SiblingOrder(), "a b c d ");
  EXPECT_FALSE(selection->IsSwappable());
  // Restoring the listed order must not go through solving again, or the event would be counted
  // twice.
  EXPECT_EQ(box.recorder->Count(ComponentEvent::PUZZLE_SOLVED), 1);

  auto* logic = box.root->GetComponent<SwappablePairingLogic>();
  // Entries are read two at a time: (a, b) is compared and the single c has no partner.
  logic->_correctTagView = {"a", "b", "c"};
  EXPECT_TRUE(logic->CheckHasArrangedCorrectly(selection)) << "an unpaired last entry is ignored";
  // The third pair, (e, f), would need a fifth and sixth piece, and the board has four.
  logic->_correctTagView = {"a", "b", "c", "d", "e", "f"};
  EXPECT_FALSE(logic->CheckHasArrangedCorrectly(selection)) << "more pairs than pieces";
}

TEST_F(SelectionPuzzleTest, TogglesAreTestedOnlyAfterATapAndAVetoStopsTaps) {
  Veto* veto = nullptr;
  auto box = Board({"0", "1", "2"}, PieceTapAction::TOGGLE, [&](GameObject& g, PuzzleBox& b) {
    auto* toggle = g.AddComponent<TogglePuzzle>();
    g.AddComponent<ToggleablePuzzleLogic>()->_enabledIndexes = {1};
    toggle->_uiSelection = selection;
    toggle->_puzzleable = b.puzzleable;
    veto = g.AddComponent<Veto>();
  });
  // The condition is attached to each tap, not to the puzzle, so a refused tap never changes a
  // piece.
  for (auto* t : taps) t->_puzzleLogic = veto;
  Frames(2);
  EXPECT_EQ(selection->_toggleCallback, box.root->GetComponent<TogglePuzzle>());

  Tap("1");
  EXPECT_FALSE(pieces[1]->IsEnabled()) << "vetoed";
  veto->allow = true;
  // With 0 and 1 both on, the pattern {1} is not met, since an extra enabled piece counts as
  // wrong. Turning 0 off again leaves exactly {1} and solves it.
  Tap("0");
  Tap("1");
  EXPECT_FALSE(box.puzzleable->_hasSolved);
  Tap("0");
  EXPECT_TRUE(box.puzzleable->_hasSolved);
  EXPECT_EQ(box.recorder->Count(ComponentEvent::PUZZLE_SOLVED), 1);
  Tap("2");
  EXPECT_FALSE(pieces[2]->IsEnabled()) << "no toggles once solved";

  auto* logic = box.root->GetComponent<ToggleablePuzzleLogic>();
  EXPECT_TRUE(logic->IsEnabledIndex(1));
  EXPECT_FALSE(logic->IsEnabledIndex(0));
}

// The content tools' solve: the pieces move by the puzzle's own rules into its solution, once.
TEST_F(SelectionPuzzleTest, SolveByToolArrangesAndTogglesIntoTheSolutionOnce) {
  auto swaps = Board({"3", "x", "1", "2"}, PieceTapAction::SWAP, [&](GameObject& g, PuzzleBox& b) {
    auto* arrange = g.AddComponent<ArrangePuzzle>();
    g.AddComponent<SwappablePuzzleLogic>()->_correctViewTag = {"1", "2", "3", "4"};
    arrange->_uiSelection = selection;
    arrange->_puzzleable = b.puzzleable;
  });
  Frames(1);
  auto* arrange = swaps.root->GetComponent<ArrangePuzzle>();
  // The tool must cope with this: a leftover selection could otherwise pair up with the first
  // piece the tool picks and swap the wrong two.
  Tap("x");  // a piece left selected by the player
  ASSERT_TRUE(arrange->SolveByTool());
  EXPECT_EQ(Order(), "1 2 3 x ") << "the pieces with integer tags in their places, the rest behind";
  EXPECT_EQ(SiblingOrder(), "1 2 3 x ");
  EXPECT_TRUE(swaps.puzzleable->_hasSolved);
  EXPECT_FALSE(arrange->SolveByTool()) << "already solved";
  EXPECT_EQ(swaps.recorder->Count(ComponentEvent::PUZZLE_SOLVED), 1);

  Veto* veto = nullptr;
  // Board() points selection and pieces at the new board, so the checks on pieces below concern
  // the toggles and no longer the swaps.
  auto toggles = Board({"0", "1", "2"}, PieceTapAction::TOGGLE, [&](GameObject& g, PuzzleBox& b) {
    auto* toggle = g.AddComponent<TogglePuzzle>();
    g.AddComponent<ToggleablePuzzleLogic>()->_enabledIndexes = {0, 2};
    toggle->_uiSelection = selection;
    toggle->_puzzleable = b.puzzleable;
    veto = g.AddComponent<Veto>();
  });
  for (auto* t : taps) t->_puzzleLogic = veto;
  Frames(2);
  auto* toggle = toggles.root->GetComponent<TogglePuzzle>();
  EXPECT_FALSE(toggle->SolveByTool()) << "the veto that stops the player's taps stops these";
  EXPECT_FALSE(pieces[0]->IsEnabled());
  veto->allow = true;
  // The refused attempt above must not use up the puzzle; the same call works once the condition
  // allows taps.
  ASSERT_TRUE(toggle->SolveByTool());
  EXPECT_TRUE(pieces[0]->IsEnabled());
  EXPECT_FALSE(pieces[1]->IsEnabled());
  EXPECT_TRUE(pieces[2]->IsEnabled());
  EXPECT_FALSE(toggle->SolveByTool());
  EXPECT_EQ(toggles.recorder->Count(ComponentEvent::PUZZLE_SOLVED), 1);
}

TEST_F(SelectionPuzzleTest, AStartingPatternThatMatchesSolvesOnlyAfterAMove) {
  auto box = Board({"0", "1"}, PieceTapAction::TOGGLE, [&](GameObject& g, PuzzleBox& b) {
    auto* toggle = g.AddComponent<TogglePuzzle>();
    // No enabled indexes are given, so the solution is every piece off, which is how the board
    // starts. Frames alone must not solve it; switching 0 on and off again returns to that pattern
    // by a move, and that does.
    g.AddComponent<ToggleablePuzzleLogic>();
    toggle->_uiSelection = selection;
    toggle->_puzzleable = b.puzzleable;
  });
  Frames(5);
  EXPECT_FALSE(box.puzzleable->_hasSolved);
  Tap("0");
  EXPECT_FALSE(box.puzzleable->_hasSolved);
  Tap("0");
  EXPECT_TRUE(box.puzzleable->_hasSolved);
}

TEST_F(SelectionPuzzleTest, ANoteGatedPuzzleIsTestedAgainAtTheNextMoveOnceTheNoteIsHeld) {
  auto box = Board({"0", "1"}, PieceTapAction::TOGGLE, [&](GameObject& g, PuzzleBox& b) {
    auto* toggle = g.AddComponent<NoteGatedToggle>();
    g.AddComponent<ToggleablePuzzleLogic>()->_enabledIndexes = {0};
    toggle->_uiSelection = selection;
    toggle->_puzzleable = b.puzzleable;
  });
  Frames(1);
  Tap("0");
  EXPECT_FALSE(box.puzzleable->_hasSolved) << "right pattern, no note";
  EXPECT_TRUE(selection->IsSwappable()) << "the pieces stay playable";
  ctl->AddNewNoteSolution(EntryName::LAMPS);
  EXPECT_TRUE(HasSolutionNote(EntryName::LAMPS));
  EXPECT_FALSE(box.puzzleable->_hasSolved) << "nothing happens until the next move";
  // The first tap gives {0, 1}, which is wrong; the second returns to {0}, so the right pattern
  // comes up again with the note now held.
  Tap("1");
  Tap("1");
  EXPECT_TRUE(box.puzzleable->_hasSolved);
}

}  // namespace

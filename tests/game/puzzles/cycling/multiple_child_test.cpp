// Cycling pieces: one child shown or petals falling one per tap, the group test after each tap
// and its forwarding, the flowers' note gate, and pieces without children.
#include <gtest/gtest.h>

#include "game/puzzles/cycling/multiple_child.h"
#include "game/puzzles/puzzle_fixture.h"

using namespace platform;
using puzzle_testing::PuzzleBox;

namespace {

// Plays the controller that the group holds as _puzzleLogic. One component implements the three
// interfaces, so a test can count solves, see which pieces were tapped and refuse taps through
// CanClick.
class Listener : public Component, public IPuzzleable, public IOnMultiChildClick, public IClickableCondition {
 public:
  int solved = 0;
  bool allow = true;
  std::vector<int> taps;
  void PuzzleSolved() override { ++solved; }
  void OnMultiChildClick(int indexChild) override { taps.push_back(indexChild); }
  bool CanClick() override { return allow; }
};

struct PieceSpec {
  int children = 3;
  int correct = 1;
  bool oneChild = true;
};

class MultipleChildTest : public puzzle_testing::PlayFixture {
 protected:
  template <class F>
  PuzzleBox Pieces(const std::vector<PieceSpec>& defs, F&& controller) {
    // The lists are cleared first, so after a second call in one test, pieces, children and group
    // describe the newer puzzle.
    return MakePuzzle("Flowers", [&](GameObject& g, PuzzleBox& b) {
      pieces.clear();
      children.clear();
      for (size_t i = 0; i < defs.size(); ++i) {
        auto obj = GameObject::CreateDetached("Flower" + std::to_string(i));
        auto* piece = obj->AddComponent<MultipleChildObject>();
        piece->_correctActiveChild = defs[i].correct;
        piece->_alwaysShowOneChild = defs[i].oneChild;
        children.emplace_back();
        for (int c = 0; c < defs[i].children; ++c) {
          auto child = GameObject::CreateDetached("Petal" + std::to_string(c));
          children.back().push_back(child.get());
          piece->_childs.emplace_back(child.get());
          obj->AdoptChild(std::move(child));
        }
        pieces.push_back(piece);
        g.AdoptChild(std::move(obj));
      }
      group = g.AddComponent<MultipleChildObjectGroup>();
      for (auto* p : pieces) group->_objects.emplace_back(p);
      // The controller is created last, when group is set and holds its pieces, because the
      // flowers' callbacks read group themselves.
      group->_puzzleLogic = controller(g, b);
    });
  }
  // The numbers of the visible children of piece i, e.g. "0 2".
  std::string Visible(size_t i) const {
    std::string s;
    for (size_t c = 0; c < children[i].size(); ++c)
      if (children[i][c]->activeSelf()) s += (s.empty() ? "" : " ") + std::to_string(c);
    return s;
  }

  MultipleChildObjectGroup* group = nullptr;
  std::vector<MultipleChildObject*> pieces;
  std::vector<std::vector<GameObject*>> children;
};

Component* NoController(GameObject&, PuzzleBox&) { return nullptr; }

TEST_F(MultipleChildTest, OneChildShowsAtATimeOrPetalsFallOneByOneAndAllReturn) {
  Pieces({{3, 1, true}, {5, 1, false}}, NoController);
  Frames(1);
  EXPECT_EQ(Visible(0), "0");
  EXPECT_EQ(Visible(1), "0 1 2 3 4") << "petals all start visible";
  const char* one[] = {"1", "2", "0", "1"};
  for (auto* want : one) {
    pieces[0]->OnTap();
    EXPECT_EQ(Visible(0), want);
  }
  // The index counts the petals fallen from the front. A fifth tap would leave none of the five,
  // so it wraps to 0 and brings them back; the sixth drops petal 0 again, hence index 1.
  const char* petals[] = {"1 2 3 4", "2 3 4", "3 4", "4", "0 1 2 3 4", "1 2 3 4"};
  for (auto* want : petals) {
    pieces[1]->OnTap();
    EXPECT_EQ(Visible(1), want);
  }
  EXPECT_EQ(pieces[1]->_activeChildIndex, 1);
}

TEST_F(MultipleChildTest, TheGroupForwardsEveryTapThenTestsAllPieces) {
  Listener* listener = nullptr;
  // Answers count from 1 while the active index counts from 0: answer 2 is met at index 1 and
  // answer 1 at index 0, so piece 1 starts out right and piece 0 wrong.
  Pieces({{3, 2}, {2, 1}}, [&](GameObject& g, PuzzleBox&) {
    listener = g.AddComponent<Listener>();
    return listener;
  });
  Frames(1);
  pieces[1]->OnTap();
  pieces[1]->OnTap();  // back to child 1: right, but piece 0 is not
  EXPECT_EQ(listener->solved, 0);
  pieces[0]->OnTap();
  // The listener gets the tapped piece's position in the group, not the child now showing, which
  // would read 1, 0, 1 here.
  EXPECT_EQ(listener->taps, (std::vector<int>{1, 1, 0}));
  EXPECT_EQ(listener->solved, 1);
  // The first of these taps takes piece 1 to index 1, which is wrong, and the second takes it back
  // to 0, so solved rises by one.
  pieces[1]->OnTap();
  pieces[1]->OnTap();
  EXPECT_EQ(listener->solved, 2) << "tested after every tap, also when already right";

  // The veto has to come before the piece advances: its index stays 1, and the list keeps the five
  // taps from before.
  listener->allow = false;
  pieces[0]->OnTap();
  EXPECT_EQ(pieces[0]->_activeChildIndex, 1) << "the controller refused the tap";
  EXPECT_EQ(listener->taps.size(), 5u);
}

TEST_F(MultipleChildTest, APieceWaitsForItsItemAndNeverCountsBeforeIt) {
  Listener* listener = nullptr;
  Pieces({{2, 1}}, [&](GameObject& g, PuzzleBox&) {
    listener = g.AddComponent<Listener>();
    return listener;
  });
  auto lock = GameObject::CreateDetached("Vase");
  auto* req = lock->AddComponent<RequireInventory>();
  pieces[0]->_requireInventory = req;
  engine->AddRoot(std::move(lock));
  Frames(1);
  EXPECT_FALSE(pieces[0]->IsCorrectNumberOfChild()) << "child 1 shows but the item is not used";
  pieces[0]->OnTap();
  EXPECT_EQ(Visible(0), "0");
  // Setting the flag is enough for the piece to count as right, because index 0 already matches
  // answer 1. The group's solve still waits for a tap, and the two taps go to index 1 and back to
  // 0.
  req->_hasInventoryUsed = true;
  EXPECT_TRUE(pieces[0]->IsCorrectNumberOfChild());
  pieces[0]->OnTap();
  pieces[0]->OnTap();
  EXPECT_EQ(listener->solved, 1);
}

TEST_F(MultipleChildTest, RestartUnlocksAndOnRequestPutsEachPieceBackToItsFirstState) {
  Pieces({{3, 1, true}, {4, 1, false}}, NoController);
  Frames(1);
  pieces[0]->OnTap();
  pieces[1]->OnTap();
  pieces[1]->OnTap();
  group->SetLock(true);
  pieces[0]->OnTap();
  EXPECT_EQ(Visible(0), "1") << "locked";
  // Restart(false) lifts the lock and nothing more; the refused tap is not made up for, so piece 0
  // still shows child 1.
  group->Restart(false);
  EXPECT_EQ(Visible(0), "1");
  EXPECT_EQ(Visible(1), "2 3") << "unlocking keeps the petals";
  pieces[0]->OnTap();
  EXPECT_EQ(Visible(0), "2");
  group->Restart(true);
  EXPECT_EQ(Visible(0), "0");
  EXPECT_EQ(Visible(1), "0 1 2 3") << "a petal piece starts again with every petal";
  EXPECT_EQ(pieces[1]->_activeChildIndex, 0);
}

TEST_F(MultipleChildTest, TheFlowersNeedTheirNoteAndKeepTheirPetalsWhenHidden) {
  PuzzleFlowersGem* flowers = nullptr;
  auto box = Pieces({{5, 3, false}, {4, 2, false}}, [&](GameObject& g, PuzzleBox& b) {
    flowers = g.AddComponent<PuzzleFlowersGem>();
    flowers->_objectGroup = group;
    flowers->_puzzleable = b.puzzleable;
    return flowers;
  });
  Frames(1);
  pieces[0]->OnTap();
  pieces[0]->OnTap();
  flowers->OnHide();
  EXPECT_EQ(Visible(0), "2 3 4") << "the petals stay as they are";
  // This tap brings index 1 for answer 2, and piece 0 is at index 2 for answer 3, so the missing
  // note is the one thing in the way.
  pieces[1]->OnTap();
  EXPECT_FALSE(box.puzzleable->_hasSolved) << "no FLOWER_PETALS note";
  ctl->AddNewNoteSolution(EntryName::FLOWER_PETALS);
  // The index goes 2, 3, 0, 1, so the count matches again at the fourth tap, this time with the
  // note held.
  for (int i = 0; i < 4; ++i) pieces[1]->OnTap();  // round once more to the same count
  EXPECT_TRUE(box.puzzleable->_hasSolved);
  EXPECT_EQ(box.recorder->Count(ComponentEvent::PUZZLE_SOLVED), 1);
  pieces[0]->OnTap();
  EXPECT_EQ(Visible(0), "2 3 4") << "locked once solved";
}

// The tool plucks the flowers only with the note held and every flower free to take taps;
// flowers already at their counts are taken once round.
TEST_F(MultipleChildTest, TheToolSolvesTheFlowersOnlyWhenTapsCould) {
  PuzzleFlowersGem* flowers = nullptr;
  RequireInventory* req = nullptr;
  auto box = Pieces({{5, 4, false}, {3, 1, false}}, [&](GameObject& g, PuzzleBox& b) {
    flowers = g.AddComponent<PuzzleFlowersGem>();
    flowers->_objectGroup = group;
    flowers->_puzzleable = b.puzzleable;
    req = g.AddComponent<RequireInventory>();
    b.container->_components.emplace_back(req);
    return flowers;
  });
  pieces[1]->_requireInventory = req;
  Frames(1);
  EXPECT_FALSE(flowers->SolveByTool()) << "no FLOWER_PETALS note";
  ctl->AddNewNoteSolution(EntryName::FLOWER_PETALS);
  EXPECT_FALSE(flowers->SolveByTool()) << "a flower still waits for its item";
  EXPECT_EQ(Visible(0), "0 1 2 3 4") << "a refusal plucks nothing";
  req->_hasInventoryUsed = true;
  EXPECT_TRUE(flowers->SolveByTool());
  EXPECT_TRUE(box.puzzleable->_hasSolved);
  // Answer 4 is index 3, so petals 0, 1 and 2 are gone.
  EXPECT_EQ(Visible(0), "3 4");

  PuzzleFlowersGem* again = nullptr;
  // The note is still held from above. Both pieces start at index 0 with answer 1, so the tool has
  // to solve without a wrong count to correct.
  auto ready = Pieces({{4, 1, false}, {3, 1, true}}, [&](GameObject& g, PuzzleBox& b) {
    again = g.AddComponent<PuzzleFlowersGem>();
    again->_objectGroup = group;
    again->_puzzleable = b.puzzleable;
    return again;
  });
  Frames(1);
  EXPECT_TRUE(again->SolveByTool()) << "already at their counts";
  EXPECT_TRUE(ready.puzzleable->_hasSolved);
}

TEST_F(MultipleChildTest, TheToolTapsEachFlowerToItsAnswer) {
  PuzzleFlowersGem* flowers = nullptr;
  auto box = Pieces({{5, 4, false}, {3, 1, true}, {6, 6, false}}, [&](GameObject& g, PuzzleBox& b) {
    flowers = g.AddComponent<PuzzleFlowersGem>();
    flowers->_objectGroup = group;
    flowers->_puzzleable = b.puzzleable;
    return flowers;
  });
  ctl->AddNewNoteSolution(EntryName::FLOWER_PETALS);
  Frames(1);
  // Moves the middle piece past its answer, index 0, so the tool has to go on through index 2 and
  // wrap round. The six-petal flower needs five taps and keeps its last petal.
  pieces[1]->OnTap();
  group->SolveByTaps();
  EXPECT_TRUE(box.puzzleable->_hasSolved);
  EXPECT_EQ(Visible(0), "3 4");
  EXPECT_EQ(Visible(2), "5");
}

TEST_F(MultipleChildTest, APieceWithoutChildrenLogsItsNameAndIgnoresTaps) {
  LogCapture log;
  Listener* listener = nullptr;
  // Two kinds of bad data: a piece with no children, and an answer of 7 that two children can
  // never reach.
  Pieces({{0, 1}, {2, 7}}, [&](GameObject& g, PuzzleBox&) {
    listener = g.AddComponent<Listener>();
    return listener;
  });
  // An empty slot among the pieces must not stop the set-up, the taps or SolveByTaps.
  group->_objects.emplace_back(nullptr);
  Frames(1);
  EXPECT_TRUE(log.Contains("MultipleChildObject on Flower0: no children"));
  EXPECT_TRUE(log.Contains("MultipleChildObject on Flower1: answer child 7"));
  pieces[0]->OnTap();
  EXPECT_FALSE(pieces[0]->IsCorrectNumberOfChild());
  for (int i = 0; i < 4; ++i) pieces[1]->OnTap();
  group->SolveByTaps();
  EXPECT_EQ(listener->solved, 0);
  // Just the four taps on piece 1 are forwarded: the childless piece reports none, and SolveByTaps
  // adds none when an answer cannot be reached.
  EXPECT_EQ(listener->taps, (std::vector<int>{1, 1, 1, 1}));
}

}  // namespace

// The toggle close-ups (note gates, the delay before the solution, the sun gate's item and
// animation) and the lamp switches (the answer list, the note, locking, bad answer lists).
#include <gtest/gtest.h>

#include "arrange_fixture.h"
#include "game/puzzles/arrange/toggle_puzzles.h"
#include "platform/core/log.h"

using namespace platform;
using puzzle_testing::PuzzleBox;

namespace {

// Drives toggle puzzles and lamp switches through simulated taps and then reads the solved flag,
// the recorder and the lock state. The toggle tests build a three-piece board whose answer is the
// set of enabled piece indexes. The lamp tests build a group of switches whose answer is a list of
// switch numbers counted from 1. Where a note is needed, adding it does not solve a pattern that
// is already right: a further tap must make the puzzle check again. That is why several tests tap
// a spare piece or switch twice.
class TogglePuzzleTest : public arrange_testing::BoardFixture {
 protected:
  // Builds the board with puzzle type P and the answer set `enabled`. `more` runs last, when P
  // already has its selection and puzzleable, so a test can add what its own puzzle type needs,
  // such as a note name.
  template <class P, class F>
  PuzzleBox Toggler(std::vector<int> enabled, F&& more) {
    return Board({"0", "1", "2"}, PieceTapAction::TOGGLE, [&](GameObject& g, PuzzleBox& b) {
      auto* p = g.AddComponent<P>();
      g.AddComponent<ToggleablePuzzleLogic>()->_enabledIndexes = enabled;
      p->_uiSelection = selection;
      p->_puzzleable = b.puzzleable;
      more(g, b, *p);
    });
  }
};

TEST_F(TogglePuzzleTest, NoteGatedPatternsSolveASecondAfterTheFirstRightMoveWithTheNote) {
  struct Case {
    const char* name;
    EntryName note;
    bool togglesOffAtOnce;
  } cases[] = {{"PuzzleFlipEmblems", EntryName::ASYLUM_DOOR, false}, {"TogglePuzzleRequireNote", EntryName::HARP, true}};
  // The puzzle type is a template argument and can't come from the table, so the name picks the
  // branch. The test sets `_entryName` on TogglePuzzleRequireNote alone; PuzzleFlipEmblems gets no
  // note from the test and must react to ASYLUM_DOOR by itself.
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    PuzzleBox box;
    auto more = [&](GameObject&, PuzzleBox&, auto&) {};
    if (std::string(c.name) == "PuzzleFlipEmblems") box = Toggler<PuzzleFlipEmblems>({0, 2}, more);
    else box = Toggler<TogglePuzzleRequireNote>({0, 2}, [&](GameObject&, PuzzleBox&, TogglePuzzleRequireNote& p) {
      p._entryName = c.note;
    });
    Frames(2);
    Tap("0");
    Tap("2");
    // Longer than the one-second delay, so a solution wrongly started without the note would have
    // shown by now.
    Seconds(1.5f);
    EXPECT_FALSE(box.puzzleable->_hasSolved) << "right pattern before the note";
    EXPECT_TRUE(selection->IsSwappable());
    ctl->AddNewNoteSolution(c.note);
    // The first tap makes the enabled set {0, 1, 2}, which is wrong; the second brings back {0, 2}
    // and triggers a check, now with the note.
    Tap("1");
    Tap("1");
    // During the delay the two types differ: PuzzleFlipEmblems still lets pieces be toggled,
    // TogglePuzzleRequireNote has already stopped it. Both have stopped once the puzzle is solved.
    EXPECT_EQ(selection->IsSwappable(), !c.togglesOffAtOnce);
    Seconds(0.5f);
    EXPECT_FALSE(box.puzzleable->_hasSolved) << "the solution waits a second";
    // 0.5 s and 0.6 s make 1.1 s, just past the delay.
    Seconds(0.6f);
    EXPECT_TRUE(box.puzzleable->_hasSolved);
    EXPECT_FALSE(selection->IsSwappable());
    EXPECT_EQ(box.recorder->Count(ComponentEvent::PUZZLE_SOLVED), 1);
  }
}

TEST_F(TogglePuzzleTest, TheSunGateNeedsItsItemAndTheFireplaceNoteThenPlaysItsAnimation) {
  // Must be written before the board is built, because the builder loads it by the name
  // "Anims/Play".
  WriteResource("Anims/Play.json", puzzle_testing::kPlayController);
  RequireInventory* require = nullptr;
  Animator* anim = nullptr;
  auto box = Toggler<PuzzleSunGate>({1}, [&](GameObject& g, PuzzleBox& b, PuzzleSunGate& p) {
    require = g.AddComponent<RequireInventory>();
    b.container->_components.emplace_back(require);
    p._requireInventory = require;
    auto sun = GameObject::CreateDetached("Sun");
    anim = sun->AddComponent<Animator>();
    anim->SetController("Anims/Play");
    p._onSolvedAnim = anim;
    g.AdoptChild(std::move(sun));
  });
  Frames(2);
  // The test doesn't disable the animator itself, so this shows it is held still until the
  // solution.
  EXPECT_FALSE(anim->enabled());
  Tap("1");
  EXPECT_FALSE(pieces[1]->IsEnabled()) << "no toggling before the item";
  require->_hasInventoryUsed = true;
  // The flag is set directly, without any event, so a frame has to pass before toggling is
  // switched on.
  Frames(1);
  Tap("1");
  EXPECT_FALSE(box.puzzleable->_hasSolved) << "no FIREPLACE note";
  ctl->AddNewNoteSolution(EntryName::FIREPLACE);
  // Piece 1 is already on from the tap before the note. Piece 0 goes on and off again, which
  // leaves {1} and forces a new check; this puzzle then solves with no delay.
  Tap("0");
  Tap("0");
  EXPECT_TRUE(box.puzzleable->_hasSolved);
  EXPECT_TRUE(anim->enabled());
  Frames(2);
  EXPECT_FALSE(selection->IsSwappable()) << "the item no longer switches toggling on once solved";
}

TEST_F(TogglePuzzleTest, TheToolTapsOnlyTheWrongPieces) {
  auto box = Toggler<TogglePuzzle>({0, 2}, [](GameObject&, PuzzleBox&, TogglePuzzle&) {});
  Frames(2);
  // Piece 0 is now right and piece 1 wrong, with piece 2 still missing. The tool has to tap 1 and
  // 2 but leave 0 alone, since another tap would turn it off.
  Tap("0");
  Tap("1");
  EXPECT_TRUE(box.root->GetComponent<TogglePuzzle>()->SolveByTool());
  EXPECT_TRUE(box.puzzleable->_hasSolved);
}

TEST_F(TogglePuzzleTest, TheToolSaysItSolvedAPatternThatCountsASecondLater) {
  auto box = Toggler<TogglePuzzleRequireNote>({0, 2}, [](GameObject&, PuzzleBox&, TogglePuzzleRequireNote& p) {
    p._entryName = EntryName::HARP;
  });
  Frames(2);
  auto* puzzle = box.root->GetComponent<TogglePuzzleRequireNote>();
  EXPECT_FALSE(puzzle->SolveByTool()) << "no note yet";
  EXPECT_FALSE(pieces[0]->IsEnabled()) << "and no moves made";
  ctl->AddNewNoteSolution(EntryName::HARP);
  // True means that the tool's moves led to a solution, not that `_hasSolved` is set yet. A caller
  // that needs the flag has to wait out the second.
  EXPECT_TRUE(puzzle->SolveByTool());
  EXPECT_FALSE(box.puzzleable->_hasSolved) << "the solution waits a second";
  Seconds(1.1f);
  EXPECT_TRUE(box.puzzleable->_hasSolved);
  EXPECT_FALSE(puzzle->SolveByTool()) << "already solved";
}

// ---- lamp switches ---------------------------------------------------------------------------

class LampTest : public puzzle_testing::PlayFixture {
 protected:
  // Builds `count` switches, each with a lit object that starts hidden and a dark one. `answer`
  // holds switch numbers from 1, not vector indexes. The vectors are cleared first because one
  // test calls this several times. The switches are not given their group here; the group has to
  // do that itself by the first frame.
  PuzzleBox Lamps(int count, std::vector<int> answer) {
    return MakePuzzle("Lamps", [&](GameObject& g, PuzzleBox& b) {
      group = g.AddComponent<ToggleObjectGroup>();
      lamp = g.AddComponent<PuzzleLampSwitch>();
      lamp->_puzzleable = b.puzzleable;
      lamp->_toggleObjectGroup = group;
      group->_puzzleLogic = lamp;
      group->_solverList = answer;
      switches.clear();
      lit.clear();
      for (int i = 0; i < count; ++i) {
        auto obj = GameObject::CreateDetached("Switch" + std::to_string(i + 1));
        auto* s = obj->AddComponent<ClickableToggleVisibility>();
        auto on = GameObject::CreateDetached("Lit");
        auto off = GameObject::CreateDetached("Dark");
        on->SetActive(false);
        s->_OnObjects.emplace_back(on.get());
        s->_OffObjects.emplace_back(off.get());
        lit.push_back(on.get());
        obj->AdoptChild(std::move(on));
        obj->AdoptChild(std::move(off));
        group->_clickedObjects.emplace_back(s);
        switches.push_back(s);
        g.AdoptChild(std::move(obj));
      }
    });
  }
  // Takes numbers from 1, as the answer list does: Flip({1, 3}) taps switches[0] and switches[2].
  // A number given twice flips that switch on and back.
  void Flip(std::initializer_list<int> numbers) {
    for (int n : numbers) switches[n - 1]->OnTap();
  }

  ToggleObjectGroup* group = nullptr;
  PuzzleLampSwitch* lamp = nullptr;
  std::vector<ClickableToggleVisibility*> switches;
  std::vector<GameObject*> lit;
};

TEST_F(LampTest, ExactlyTheListedSwitchesOnWithTheLampsNoteSolveAndLockTheSwitches) {
  auto box = Lamps(4, {1, 3});
  Frames(1);
  EXPECT_EQ(switches[0]->_toggleObjectGroup.get(), group) << "the group gives each switch its group";
  Flip({1, 3, 4});
  EXPECT_TRUE(lit[0]->activeSelf());
  EXPECT_FALSE(lit[0]->parent()->children()[1]->activeSelf()) << "the off object hides";
  EXPECT_EQ(group->SwitchesOn(), (std::vector<int>{1, 3, 4}));
  EXPECT_FALSE(box.puzzleable->_hasSolved) << "one switch too many";
  Flip({4});
  EXPECT_FALSE(box.puzzleable->_hasSolved) << "right switches, no LAMPS note";
  ctl->AddNewNoteSolution(EntryName::LAMPS);
  // Goes through {1, 2, 3} back to {1, 3}, so the last tap checks the right set with the note
  // present.
  Flip({2, 2});
  EXPECT_TRUE(box.puzzleable->_hasSolved);
  EXPECT_EQ(box.recorder->Count(ComponentEvent::PUZZLE_SOLVED), 1);
  EXPECT_TRUE(switches[1]->_isLocked);
  Flip({1});
  EXPECT_TRUE(switches[0]->_isOn) << "a locked switch stays as it is";
  EXPECT_TRUE(lit[0]->activeSelf());
  EXPECT_EQ(box.recorder->Count(ComponentEvent::PUZZLE_SOLVED), 1);

  // The lock is lifted first, so that Restart can be seen to turn a lit switch off.
  group->SetLock(false);
  switches[0]->Restart();
  EXPECT_FALSE(switches[0]->_isOn);
}

TEST_F(LampTest, SolveFlipsTheSwitchesToTheAnswer) {
  ctl->AddNewNoteSolution(EntryName::LAMPS);
  auto box = Lamps(5, {2, 5});
  Frames(1);
  // From {1, 2} to the answer {2, 5}, Solve has to turn 1 off, turn 5 on and leave 2 as it is.
  Flip({1, 2});
  group->Solve();
  EXPECT_EQ(group->SwitchesOn(), (std::vector<int>{2, 5}));
  EXPECT_TRUE(box.puzzleable->_hasSolved);
}

TEST_F(LampTest, ABadAnswerListLogsOneLineNamingTheGroupAndNeverSolves) {
  // The note is given up front, so a missing note can't be the reason why nothing solves.
  ctl->AddNewNoteSolution(EntryName::LAMPS);
  // With three switches, {3, 1} fails at its second entry because 1 is below 3, {1, 5} goes past
  // the last switch, and {0} lies below the first number.
  struct Case {
    std::vector<int> answer;
    const char* line;
  } cases[] = {{{3, 1}, "ToggleObjectGroup on Lamps: solver list is not ascending at entry 2"},
               {{1, 5}, "ToggleObjectGroup on Lamps: solver list names switch 5, which does not exist"},
               {{0}, "ToggleObjectGroup on Lamps: solver list names switch 0, which does not exist"}};
  for (auto& c : cases) {
    // Created before the lamps so that it catches what they log on starting, and anew for each
    // case so that the count of one starts from zero.
    LogCapture log;
    auto box = Lamps(3, c.answer);
    Frames(1);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1) << c.line;
    EXPECT_TRUE(log.Contains(c.line));
    group->Solve();
    Flip({1, 2, 3});
    EXPECT_FALSE(box.puzzleable->_hasSolved) << c.line;
  }
}

}  // namespace

// The ordered-selection engine (order rules, restarts, bad solver lists) and its four close-ups:
// the harp, the wind chime, the lever bookcase and the telephone, with their note and item gates
// and the animation guards of their pieces.
#include <gtest/gtest.h>

#include "game/puzzles/ordered/ordered_puzzles.h"
#include "game/puzzles/puzzle_fixture.h"
#include "platform/core/log.h"
#include "platform/motion/tween.h"

using namespace platform;
using puzzle_testing::PuzzleBox;

namespace {

// A controller that only records what the engine tells it.
class RecordingLogic : public Component, public IPuzzleable, public ISelectStepListener {
 public:
  // Indexes as the engine reports them, counted from zero while touches count from one: a touch of
  // piece 3 is stored here as 2.
  std::vector<int> steps;
  // One verdict for each accepted touch, in order, so two right touches leave {true, true} and a
  // touch the engine ignores leaves no entry.
  std::vector<bool> verdicts;
  int solved = 0;
  void PuzzleSolved() override { ++solved; }
  void SelectStep(int index) override { steps.push_back(index); }
  void IsStepCorrect(bool ok) override { verdicts.push_back(ok); }
};

// A bell: the touch state "OnClick_State" (0.3 s) follows "OnClick", and "OnStop" leaves it.
const char* kBellController = R"({
  "parameters": [{"name": "OnClick", "type": "Trigger"}, {"name": "OnStop", "type": "Trigger"}],
  "states": [{"name": "Idle", "loop": true}, {"name": "OnClick_State", "clip": "ring"}],
  "transitions": [{"from": "Idle", "to": "OnClick_State", "conditions": [{"parameter": "OnClick"}]},
                  {"from": "OnClick_State", "to": "Idle", "conditions": [{"parameter": "OnStop"}]}],
  "clips": {"ring": {"length": 0.3, "tracks": []}}})";

// Builds ordered close-ups and touches their pieces by number. Each Make overwrites `controller`,
// `engine` and `pieces`, so after a second Make in the same test these members point into the
// newest close-up only. LeverTest and TelephoneTest add their own parts through the `extra`
// callback.
class OrderedTest : public puzzle_testing::PlayFixture {
 protected:
  // A close-up with `pieces` pieces of type P below the engine; the controller C sits on the
  // container. `extra` wires more before the tree comes to life.
  template <class C, class P, class F>
  PuzzleBox Make(int pieces, std::vector<int> solver, F&& extra) {
    // The callback runs while the tree is still detached, so all references below are in place
    // before the first frame. `controller` is set first because the `extra` callbacks cast it to
    // its real type and wire its fields.
    return MakePuzzle("Closeup", [&](GameObject& g, PuzzleBox& b) {
      controller = g.AddComponent<C>();
      auto board = GameObject::CreateDetached("Board");
      engine = board->AddComponent<SelectObjectByOrder>();
      engine->_puzzleLogic = controller;
      engine->_solverList = std::move(solver);
      // `this->` is needed here and in the loop: the int parameter `pieces` hides the member
      // vector of the same name.
      this->pieces.clear();
      for (int i = 0; i < pieces; ++i) {
        auto obj = GameObject::CreateDetached("Piece" + std::to_string(i));
        obj->AddComponent<Image>();
        auto* p = obj->AddComponent<P>();
        this->pieces.push_back(p);
        board->AdoptChild(std::move(obj));
      }
      // RecordingLogic does not derive from OrderedPuzzleBase and has neither of these fields. The
      // compile-time test drops the block for it; a plain `if` would not compile.
      if constexpr (std::is_base_of_v<OrderedPuzzleBase, C>) {
        auto* c = static_cast<C*>(controller);
        c->_puzzleable = b.puzzleable;
        c->_selectObjectByOrder = engine;
      }
      // `extra` gets the board with its pieces already adopted, so it can walk them with
      // board.child(i). The board itself joins the container only afterwards, behind any children
      // that `extra` added.
      extra(g, b, *board);
      g.AdoptChild(std::move(board));
    });
  }
  template <class C, class P>
  PuzzleBox Make(int pieces, std::vector<int> solver) {
    return Make<C, P>(pieces, std::move(solver), [](GameObject&, PuzzleBox&, GameObject&) {});
  }

  // Piece numbers start at one, as in the solver lists, so number 1 is pieces[0]. A number outside
  // the list makes at() throw instead of touching a wrong piece.
  void Touch(int number) { pieces.at(static_cast<size_t>(number - 1))->OnClick(nullptr); }
  void Touches(const std::vector<int>& numbers, float gap = 0) {
    for (int n : numbers) {
      Touch(n);
      // With the default gap of zero no frame runs between touches. Pieces that animate need a gap
      // longer than their animation, or they refuse the next touch.
      if (gap > 0) Seconds(gap);
    }
  }
  // A RequireInventory on the container, used or not.
  RequireInventory* AddItemGate(GameObject& g, PuzzleBox& b, bool used) {
    // The game object owns the gate and the container's list only refers to it. The returned
    // pointer lets a test flip _hasInventoryUsed later, as if the player had used the item.
    auto* gate = g.AddComponent<RequireInventory>();
    gate->_requiredInventoryName = "key";
    gate->_hasInventoryUsed = used;
    b.container->_components.emplace_back(gate);
    return gate;
  }
  void Note(EntryName n) { ctl->AddNewNoteSolution(n); }

  // Kept as the plain base type because its real type changes with each Make; tests cast it back
  // to the C they passed in.
  Component* controller = nullptr;
  // Hides the `engine` of the base fixture: in this class and its tests the name means the order
  // component, while MakePuzzle still adds its roots through the base member.
  SelectObjectByOrder* engine = nullptr;
  std::vector<IndexClickedObject*> pieces;
};

// ---- the engine ------------------------------------------------------------------------------

TEST_F(OrderedTest, OrderRulesCountAWrongTouchThatMatchesTheFirstEntryAsTheFirstStep) {
  struct Case {
    std::vector<int> touches;
    int solved;
  };
  // Trace of {3, 1, 3, 1, 4} against the solver 3, 1, 4: 3 and 1 match two entries, the next 3 is
  // not the expected 4 but equals the first entry, so one entry counts as matched, and 1 and 4
  // then finish the order. In {3, 1, 1, 4} the second 1 drops the attempt to zero, and the 4
  // matches nothing.
  const std::vector<Case> cases = {
      {{3, 1, 4}, 1},
      {{3, 3, 1, 4}, 1},     // the second 3 is wrong but starts a new attempt
      {{3, 1, 1, 4}, 0},     // a wrong 1 starts nothing
      {{2, 3, 1, 4}, 1},     // a wrong first touch is dropped
      {{3, 1, 3, 1, 4}, 1},  // a wrong 3 in the middle restarts at step one
      {{3, 1}, 0},
  };
  for (const auto& c : cases) {
    // A new close-up for each case, so no half-finished order carries over from the case before.
    Make<RecordingLogic, IndexClickedObject>(4, {3, 1, 4});
    Frames(1);
    auto* logic = static_cast<RecordingLogic*>(controller);
    Touches(c.touches);
    EXPECT_EQ(logic->solved, c.solved) << testing::PrintToString(c.touches);
    // Right and wrong touches alike reach the listener, so the step count equals the touch count
    // whatever the outcome.
    EXPECT_EQ(logic->steps.size(), c.touches.size());
    for (size_t i = 0; i < c.touches.size(); ++i) EXPECT_EQ(logic->steps[i], c.touches[i] - 1);
    // The board's parent is the container. Switching it off puts this case's close-up out of play,
    // as nothing removes it from the scene before the test ends.
    engine->gameObject()->parent()->SetActive(false);
  }
}

TEST_F(OrderedTest, AFinishedEngineIgnoresTouchesUntilRestarted) {
  Make<RecordingLogic, IndexClickedObject>(3, {1, 2});
  Frames(1);
  auto* logic = static_cast<RecordingLogic*>(controller);
  Touches({1, 2});
  EXPECT_EQ(logic->solved, 1);
  EXPECT_TRUE(engine->_isSolved && engine->_isFinished);
  Touches({1, 2});
  EXPECT_EQ(logic->solved, 1);
  EXPECT_EQ(logic->steps.size(), 2u);  // the listener hears nothing either
  EXPECT_EQ(logic->verdicts, (std::vector<bool>{true, true}));
  // Restart makes the same engine count from the first entry again, so a second full order reports
  // a second solution to the same controller.
  engine->Restart();
  Touches({1, 2});
  EXPECT_EQ(logic->solved, 2);
}

TEST_F(OrderedTest, BadSolverListsAreReportedAndNeverSolve) {
  struct Case {
    std::vector<int> solver;
    std::string line;
  };
  // With three pieces, valid entries run from 1 to 3. Entry 5 lies past the end, 0 lies before the
  // start because numbering begins at one, and an empty list has nothing to match. In the first
  // case a valid 1 comes before the bad entry, and the list is still reported.
  for (const Case& c : std::vector<Case>{{{1, 5}, "names piece 5"}, {{}, "empty solver list"}, {{0}, "names piece 0"}}) {
    // Opened before the close-up is built, so that errors logged while building or in the first
    // frame are both counted. A new capture for each case keeps the expected count at one.
    LogCapture log;
    Make<RecordingLogic, IndexClickedObject>(3, c.solver);
    Frames(1);
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << c.line;
    EXPECT_TRUE(log.Contains("SelectObjectByOrder on Board")) << c.line;
    EXPECT_TRUE(log.Contains(c.line)) << c.line;
    auto* logic = static_cast<RecordingLogic*>(controller);
    // Touches each piece and then the first again: a bad list must not count as solved by any of
    // them.
    Touches({1, 2, 3, 1});
    EXPECT_EQ(logic->solved, 0);
    EXPECT_FALSE(engine->EnterSolution());
    engine->gameObject()->parent()->SetActive(false);
  }
}

// ---- harp ------------------------------------------------------------------------------------

TEST_F(OrderedTest, HarpNeedsItsItemToBePlayedAndItsNoteToBeSolved) {
  // Declared outside the callback because the callback creates the gate and the test changes it
  // later.
  RequireInventory* gate = nullptr;
  auto box = Make<PuzzleHarp, HarpString>(3, {2, 3, 1}, [&](GameObject& g, PuzzleBox& b, GameObject&) {
    gate = AddItemGate(g, b, false);
    static_cast<PuzzleHarp*>(controller)->_requiredInventory = gate;
  });
  auto* harp = static_cast<PuzzleHarp*>(controller);
  Frames(1);
  // The 0.6 s gap outlasts a string's shake, so it is the unused item that stops these touches and
  // not a running animation.
  Touches({2, 3, 1}, 0.6f);
  EXPECT_EQ(engine->_solverCheckIndex, 0) << "strings cannot be played before the item is used";
  EXPECT_FALSE(engine->_isFinished);

  gate->_hasInventoryUsed = true;
  Touches({2, 3, 1}, 0.6f);
  // The item and the note act at different points: without the item no string counts, while
  // without the note the order still runs to its end and only the solution is withheld.
  EXPECT_TRUE(engine->_isFinished);
  EXPECT_FALSE(box.puzzleable->_hasSolved) << "no HARP note yet";
  Touches({2, 3, 1}, 0.6f);  // the pieces no longer react
  EXPECT_FALSE(box.puzzleable->_hasSolved);

  Note(EntryName::HARP);
  Touches({2, 3, 1}, 0.6f);
  EXPECT_FALSE(box.puzzleable->_hasSolved) << "still finished until the close-up hides";
  // Hiding the close-up resets the finished engine. The note alone does not: an order completed
  // before the note was found is not counted afterwards and has to be played again.
  harp->OnHide();
  Touches({2, 3, 1}, 0.6f);
  EXPECT_TRUE(box.puzzleable->_hasSolved);
  EXPECT_EQ(box.recorder->Count(ComponentEvent::PUZZLE_SOLVED), 1);
}

TEST_F(OrderedTest, AHarpStringIgnoresTouchesWhileItShakes) {
  // The solver names string 1 twice, so an accepted second touch would finish the order at once.
  // An index that stays at 1 shows that the touch was dropped.
  Make<PuzzleHarp, HarpString>(2, {1, 1}, [&](GameObject& g, PuzzleBox& b, GameObject&) {
    static_cast<PuzzleHarp*>(controller)->_requiredInventory = AddItemGate(g, b, true);
  });
  Frames(1);
  Touch(1);
  Seconds(0.2f);
  EXPECT_TRUE(pieces[0]->IsAnimating());
  Touch(1);  // ignored: still shaking
  EXPECT_EQ(engine->_solverCheckIndex, 1);
  // 0.2 s and 0.4 s together outlast the shake, after which the same string can be played again.
  Seconds(0.4f);
  EXPECT_FALSE(pieces[0]->IsAnimating());
  EXPECT_EQ(pieces[0]->gameObject()->rect().anchoredPosition, Vec2(0, 0)) << "the shake ends where it began";
  Touch(1);
  EXPECT_TRUE(engine->_isFinished);
}

TEST_F(OrderedTest, HarpTouchesWaitForPlay) {
  Make<PuzzleHarp, HarpString>(2, {1, 2}, [&](GameObject& g, PuzzleBox& b, GameObject&) {
    static_cast<PuzzleHarp*>(controller)->_requiredInventory = AddItemGate(g, b, true);
  });
  Frames(1);
  // Any touch in this state must leave the order untouched; the same touch counts once the state
  // is PLAY again.
  ctl->SetGameState(GameState::SHOWING_ANIMATION);
  Touch(1);
  EXPECT_EQ(engine->_solverCheckIndex, 0);
  ctl->SetGameState(GameState::PLAY);
  Touch(1);
  EXPECT_EQ(engine->_solverCheckIndex, 1);
}

// ---- wind chime ------------------------------------------------------------------------------

TEST_F(OrderedTest, WindChimeBellsRingThroughTheirAnimationAndNeedTheNote) {
  // The resource has to exist before SetController names it in the callback below.
  WriteResource("Anims/Bell.json", kBellController);
  auto box = Make<PuzzleWindChimeBell, ClickableObjectAnim>(3, {3, 2}, [&](GameObject&, PuzzleBox&, GameObject& board) {
    // Each bell gets its own Animator while the tree is still detached, so it is there before the
    // bells first run.
    for (size_t i = 0; i < board.childCount(); ++i) board.child(i)->AddComponent<Animator>()->SetController("Anims/Bell");
  });
  Frames(1);
  Touch(3);
  // Gives the animator time to take the trigger and enter the ring state before the bell is asked
  // whether it animates.
  Frames(2);
  EXPECT_TRUE(pieces[2]->IsAnimating());
  Touch(3);  // refused while its ring runs
  EXPECT_EQ(engine->_solverCheckIndex, 1);
  // Longer than the 0.3 s clip, so the ring has ended and the bell has gone back to Idle through
  // its stop trigger.
  Seconds(0.4f);
  EXPECT_FALSE(pieces[2]->IsAnimating());
  EXPECT_EQ(pieces[2]->GetComponent<Animator>()->GetCurrentAnimatorStateInfo().name, "Idle") << "the stop trigger fired";
  Touch(2);
  EXPECT_TRUE(engine->_isFinished);
  EXPECT_FALSE(box.puzzleable->_hasSolved) << "no WIND_CHIME_BELL note";

  Note(EntryName::WIND_CHIME_BELL);
  static_cast<PuzzleWindChimeBell*>(controller)->OnHide();
  // Leaves time for the 0.3 s ring of bell 2 to end, so that no bell is still busy when the tool
  // plays the order.
  Seconds(0.5f);
  EXPECT_TRUE(static_cast<PuzzleWindChimeBell*>(controller)->SolveByTool());
  EXPECT_TRUE(box.puzzleable->_hasSolved);
}

// ---- lever bookcase --------------------------------------------------------------------------

class LeverTest : public OrderedTest {
 protected:
  // Entry i of `angles` belongs to piece i + 1: with the default table a touch of piece 2 turns
  // the lever to 30 degrees, and piece 1 brings it back to 0.
  PuzzleBox MakeLever(bool itemUsed, std::vector<float> angles = {0, 30, 60, 90}) {
    return Make<PuzzleLeverBookcase, IndexClickedObject>(4, {2, 4, 3}, [&](GameObject& g, PuzzleBox& b, GameObject&) {
      lever = static_cast<PuzzleLeverBookcase*>(controller);
      lever->_requiredInventory = gate = AddItemGate(g, b, itemUsed);
      lever->_leverRotationAngles = angles;
      auto leverObj = GameObject::CreateDetached("Lever");
      lever->_lever = leverObj->AddComponent<Image>();
      g.AdoptChild(std::move(leverObj));
      auto indicator = GameObject::CreateDetached("Indicator");
      // The order of the names matters: child 0 is the wrong light and child 1 the right one, and
      // Light(i) picks them by that index.
      for (const char* n : {"Wrong", "Right"}) {
        auto light = GameObject::CreateDetached(n);
        light->AddComponent<Image>();
        // Both lights start dark, so a lit one in a test was switched on by a step.
        light->SetActive(false);
        indicator->AdoptChild(std::move(light));
      }
      // The pointer is taken before the move on the next line, which leaves `indicator` empty.
      lever->_indicator = indicator.get();
      g.AdoptChild(std::move(indicator));
      for (int i = 0; i < 3; ++i) {
        auto flash = GameObject::CreateDetached("Flash" + std::to_string(i));
        lever->_flashes.emplace_back(flash->AddComponent<Image>());
        g.AdoptChild(std::move(flash));
      }
    });
  }
  float LeverAngle() { return lever->_lever->rectTransform().localEulerAngles.z; }
  GameObject* Light(int i) { return lever->_indicator->child(static_cast<size_t>(i)); }

  PuzzleLeverBookcase* lever = nullptr;
  RequireInventory* gate = nullptr;
};

TEST_F(LeverTest, TheLeverComesOutOnceTheItemIsUsedAndFlashesItsNumbers) {
  MakeLever(false);
  Frames(2);
  EXPECT_FALSE(lever->IsLeverShown());
  EXPECT_FALSE(Tweens::IsTweening(lever->_flashes[2].get()));
  EXPECT_FALSE(lever->CanClick());
  gate->_hasInventoryUsed = true;
  Frames(1);
  EXPECT_TRUE(lever->IsLeverShown());
  EXPECT_FLOAT_EQ(LeverAngle(), 0);
  // 1.45 s is 87 frames. The six frames further down carry the flash past its end, so image 0
  // jumps from nearly clear back to nearly opaque.
  Seconds(1.45f);  // near the end of a flash: image i reaches alpha 0.3 * i
  EXPECT_NEAR(lever->_flashes[2]->color.a, 0.6f, 0.02f);
  EXPECT_NEAR(lever->_flashes[1]->color.a, 0.3f, 0.02f);
  EXPECT_NEAR(lever->_flashes[0]->color.a, 0.0f, 0.02f);
  Seconds(0.1f);  // and starts again from opaque
  EXPECT_GT(lever->_flashes[0]->color.a, 0.8f);
}

// Here the item counts as used before the first frame, so the lever is out from the start with no
// change for the controller to notice. The flashes must begin in this case as well.
TEST_F(LeverTest, ALeverAlreadyOutWhenTheCloseUpIsCreatedFlashesItsNumbersToo) {
  MakeLever(true);
  Frames(1);
  EXPECT_TRUE(lever->IsLeverShown());
  EXPECT_TRUE(Tweens::IsTweening(lever->_flashes[2].get()));
}

TEST_F(LeverTest, EachStepTurnsTheLeverAndLightsItsVerdictWhileTouchesWait) {
  MakeLever(true);
  Frames(1);
  Touch(2);
  EXPECT_FALSE(lever->CanClick());
  EXPECT_TRUE(Light(1)->activeSelf()) << "the right light";
  EXPECT_FALSE(Light(0)->activeSelf());
  // Part of the way through the turn from 0 to 30 degrees. The two bounds prove that the lever
  // moves gradually instead of jumping to its target.
  Seconds(0.25f);
  EXPECT_GT(LeverAngle(), 1);
  EXPECT_LT(LeverAngle(), 29);
  // Piece 4 is the next right entry, so an accepted touch would have raised the index to 2.
  Touch(4);  // ignored: the lever is turning
  EXPECT_EQ(engine->_solverCheckIndex, 1);
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(LeverAngle(), 30);
  EXPECT_FALSE(Light(1)->activeSelf());
  EXPECT_TRUE(lever->CanClick());
  // Piece 1 is neither the expected 4 nor the first entry 2, so the attempt falls back to zero.
  // The lever still turns, here to that piece's own angle of 0.
  Touch(1);  // wrong
  EXPECT_TRUE(Light(0)->activeSelf());
  Seconds(0.7f);
  EXPECT_EQ(engine->_solverCheckIndex, 0);
  EXPECT_FLOAT_EQ(LeverAngle(), 0);
  lever->OnHide();
  EXPECT_FLOAT_EQ(LeverAngle(), 0);
}

TEST_F(LeverTest, TheRightOrderWithTheNoteSolvesAfterASecond) {
  auto box = MakeLever(true);
  Frames(1);
  Touches({2, 4, 3}, 0.7f);
  EXPECT_TRUE(engine->_isFinished);
  // Longer than the one second a solution waits, so it is the missing note and not the delay that
  // keeps the puzzle unsolved.
  Seconds(1.5f);
  EXPECT_FALSE(box.puzzleable->_hasSolved) << "no CRANK_LIBRARY note";
  // Restarts the finished order, so that it can be entered again with the note held.
  lever->OnHide();

  Note(EntryName::CRANK_LIBRARY);
  Touches({2, 4, 3}, 0.7f);
  // The last touch lies 0.7 s + 0.2 s = 0.9 s back, still within the delay; one more second takes
  // it to 1.9 s.
  Seconds(0.2f);
  EXPECT_FALSE(box.puzzleable->_hasSolved) << "the solution waits a second";
  Seconds(1.0f);
  EXPECT_TRUE(box.puzzleable->_hasSolved);
  EXPECT_FALSE(lever->CanClick());
}

TEST_F(LeverTest, AShortAngleTableIsReportedAndItsMissingPositionsDoNotTurn) {
  LogCapture log;
  MakeLever(true, {0, 30});
  Frames(1);
  EXPECT_TRUE(log.Contains("PuzzleLeverBookcase on Closeup: 2 lever angles for 4 positions"));
  // Piece 4 would need angle index 3, past the end of the two-entry table, so the lever stays at
  // 0. Piece 2 uses index 1 and still turns to 30: a short table disables only the positions it
  // lacks.
  Touch(4);
  Seconds(0.7f);
  EXPECT_FLOAT_EQ(LeverAngle(), 0);
  Touch(2);
  Seconds(0.7f);
  EXPECT_FLOAT_EQ(LeverAngle(), 30);
}

TEST_F(LeverTest, SolvableByTheTool) {
  auto box = MakeLever(true);
  Note(EntryName::CRANK_LIBRARY);
  Frames(1);
  EXPECT_TRUE(lever->SolveByTool());
  // The tool goes through the same one-second delay as a player's order, so the result is read
  // only after it.
  Seconds(1.2f);
  EXPECT_TRUE(box.puzzleable->_hasSolved);
}

// ---- telephone -------------------------------------------------------------------------------

class TelephoneTest : public OrderedTest {
 protected:
  PuzzleBox MakePhone() {
    return Make<PuzzleTelephone, TelephoneDial>(10, {4, 1, 7}, [&](GameObject& g, PuzzleBox&, GameObject& board) {
      phone = static_cast<PuzzleTelephone*>(controller);
      auto wheel = GameObject::CreateDetached("Wheel");
      wheelObj = wheel.get();
      // The group sits on the board, the parent of the ten dials, so one alpha fades them all and
      // one flag blocks their touches. The wheel hangs on the container instead.
      phone->_middleCanvasGroup = board.AddComponent<CanvasGroup>();
      for (size_t i = 0; i < board.childCount(); ++i) {
        auto* dial = board.child(i)->GetComponent<TelephoneDial>();
        // All dials share one wheel, which is why a turn started by one digit must make the others
        // refuse touches.
        dial->_wheelRectTrans = wheelObj;
        // Digit n turns the wheel by 30 * n degrees, so digit 4 reaches 120, the angle the turning
        // test looks for.
        dial->_rotationAngle = 30.f * static_cast<float>(i + 1);
      }
      g.AdoptChild(std::move(wheel));
    });
  }
  PuzzleTelephone* phone = nullptr;
  GameObject* wheelObj = nullptr;
};

TEST_F(TelephoneTest, ADigitTurnsTheWheelAndHoldsTheGameMeanwhile) {
  MakePhone();
  Frames(1);
  Touch(4);
  EXPECT_EQ(ctl->GetGameState(), GameState::SHOWING_ANIMATION);
  Seconds(0.5f);
  // Half a second in, the wheel is at the far end of its turn, close to 30 * 4 = 120 degrees. By
  // 1.05 s it is back at 0 and the state is PLAY again.
  EXPECT_NEAR(wheelObj->rect().localEulerAngles.z, 120, 3);
  // Digit 1 is the next right entry, so an accepted touch would have raised the index to 2.
  Touch(1);  // refused: the wheel is turning
  EXPECT_EQ(engine->_solverCheckIndex, 1);
  Seconds(0.55f);
  EXPECT_EQ(ctl->GetGameState(), GameState::PLAY);
  EXPECT_NEAR(wheelObj->rect().localEulerAngles.z, 0, 0.01);
  Touch(1);
  EXPECT_EQ(engine->_solverCheckIndex, 2);
}

TEST_F(TelephoneTest, NeedsBothNotesThenTheDialFadesAndThePuzzleIsSolved) {
  auto box = MakePhone();
  Note(EntryName::FATE);
  Frames(1);
  // The 1.1 s gap outlasts a whole turn out and back; with a shorter one the next digit would be
  // refused.
  Touches({4, 1, 7}, 1.1f);
  EXPECT_TRUE(engine->_isFinished);
  Seconds(2);
  EXPECT_FALSE(box.puzzleable->_hasSolved) << "MORSE_CODE is missing";
  phone->OnHide();

  Note(EntryName::MORSE_CODE);
  Touches({4, 1}, 1.1f);
  // Touched without a gap, so that the checks below can time the end: still unsolved 1.0 s after
  // the touch, solved by 1.6 s.
  Touch(7);
  EXPECT_FALSE(box.puzzleable->_hasSolved);
  Seconds(1.0f);
  EXPECT_FALSE(box.puzzleable->_hasSolved) << "solved once the dial has faded";
  Seconds(0.6f);
  EXPECT_TRUE(box.puzzleable->_hasSolved);
  EXPECT_FLOAT_EQ(phone->_middleCanvasGroup->alpha, 0);
  EXPECT_FALSE(phone->_middleCanvasGroup->interactable);
  EXPECT_EQ(ctl->GetGameState(), GameState::PLAY);
  EXPECT_FALSE(phone->CanClick());
}

TEST_F(TelephoneTest, ASolvedTelephoneOpensWithoutItsDial) {
  // The Puzzleable restored as solved before the close-up first opens, as after a reload.
  auto box = MakePhone();
  box.puzzleable->_hasSolved = true;
  Frames(1);
  // One frame and no touch: the dial of a solved telephone is gone at once, without playing its
  // fade.
  EXPECT_FLOAT_EQ(phone->_middleCanvasGroup->alpha, 0);
  EXPECT_FALSE(phone->_middleCanvasGroup->blocksRaycasts);
}

}  // namespace

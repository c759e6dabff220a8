// The swap close-ups: what each adds to the arrangement (the note gate, the item gate, the tile
// fade with its rumble, the chain's slide, the fan's rotations and picture, the vial's pouring).
#include <gtest/gtest.h>

#include "arrange_fixture.h"
#include "game/puzzles/arrange/swap_puzzles.h"
#include "platform/core/log.h"

using namespace platform;
using puzzle_testing::PuzzleBox;

namespace {

// Adds the arranging logic to the board: a puzzle component of type P next to a
// SwappablePuzzleLogic that holds the correct order, both on the puzzle object.
class SwapPuzzleTest : public arrange_testing::BoardFixture {
 protected:
  template <class P, class F>
  PuzzleBox Swapper(const std::vector<std::string>& tags, const std::vector<std::string>& correct, F&& more) {
    // Board fills `selection` before it calls this lambda, so the pointer read below is the new
    // board's.
    return Board(tags, PieceTapAction::SWAP, [&](GameObject& g, PuzzleBox& b) {
      auto* p = g.AddComponent<P>();
      g.AddComponent<SwappablePuzzleLogic>()->_correctViewTag = correct;
      p->_uiSelection = selection;
      p->_puzzleable = b.puzzleable;
      // `more` comes last, so it can add parts or mark the puzzle solved before the first frame
      // runs.
      more(g, b, *p);
    });
  }
};

TEST_F(SwapPuzzleTest, CandlesInOrderBeforeTheNoteStayUnsolvedUntilTheNextSwapAfterIt) {
  auto box = Swapper<PuzzleSwapCandle>({"2", "1", "3", "x", "y"}, {"1", "2", "3", "x", "y"},
                                       [](GameObject&, PuzzleBox&, PuzzleSwapCandle&) {});
  Frames(1);
  // From 2 1 3 x y to 1 2 3 x y, the full correct order, so that only the missing note can hold
  // the solve back.
  Swap("2", "1");
  EXPECT_EQ(Order(), "1 2 3 x y ");
  EXPECT_FALSE(box.puzzleable->_hasSolved) << "no PICTURE_CANDLE note yet";
  // Swapping must stay possible here: the order is tested only at a move, so a locked board could
  // not be finished.
  EXPECT_TRUE(selection->IsSwappable());
  ctl->AddNewNoteSolution(EntryName::PICTURE_CANDLE);
  // A frame passes with both conditions met, which shows that the note alone does not trigger the
  // test.
  Frames(1);
  EXPECT_FALSE(box.puzzleable->_hasSolved) << "tested again only at a move";
  // Leaves 1 2 3 y x, which differs from the listed tags in the last two places and solves all the
  // same.
  Swap("x", "y");  // the unnumbered candles keep the order right
  EXPECT_TRUE(box.puzzleable->_hasSolved);
  EXPECT_EQ(box.recorder->Count(ComponentEvent::PUZZLE_SOLVED), 1);
}

TEST_F(SwapPuzzleTest, TheBlueFlowerStoneSwapsOnlyOnceItsItemIsUsed) {
  RequireInventory* require = nullptr;
  auto box = Swapper<PuzzleBlueFlowerStone>({"2", "1"}, {"1", "2"},
                                            [&](GameObject& g, PuzzleBox& b, PuzzleBlueFlowerStone& p) {
                                              require = g.AddComponent<RequireInventory>();
                                              // The requirement is listed in the container as well
                                              // as given to the puzzle, so both refer to the same
                                              // item state.
                                              b.container->_components.emplace_back(require);
                                              p._requireInventory = require;
                                            });
  Frames(2);
  Swap("2", "1");
  EXPECT_EQ(Order(), "2 1 ") << "the stone is locked until the item is used";
  // The flag is set directly instead of using an item; the frame after it lets the puzzle notice
  // and unlock the swaps.
  require->_hasInventoryUsed = true;
  Frames(1);
  EXPECT_TRUE(box.root->GetComponent<PuzzleBlueFlowerStone>()->SolveByTool());
  EXPECT_TRUE(box.puzzleable->_hasSolved);
  // Swaps are switched on during a frame while the puzzle is open, so frames must run to show that
  // this does not undo the lock after solving.
  Frames(2);
  EXPECT_FALSE(selection->IsSwappable()) << "the per-frame step stops switching swaps on once solved";
}

TEST_F(SwapPuzzleTest, TilesFadeOutAtOnceOrASecondAfterTheRumble) {
  // Each pass builds a fresh board, so the second starts unsolved and with a new layer.
  for (bool rumble : {false, true}) {
    CanvasGroup* layer = nullptr;
    auto box = Swapper<SwapTilesPuzzle>({"3", "1", "2"}, {"1", "2", "3"}, [&](GameObject& g, PuzzleBox&, SwapTilesPuzzle& p) {
      layer = g.AddComponent<CanvasGroup>();
      p.canvasGroup = layer;
      p._rumbleOnSolved = rumble;
    });
    Frames(1);
    ASSERT_TRUE(box.root->GetComponent<SwapTilesPuzzle>()->SolveByTool()) << rumble;
    EXPECT_EQ(Order(), "1 2 3 ");
    EXPECT_TRUE(box.puzzleable->_hasSolved);
    // Without a rumble the fade has begun and input is already off. With one, the fade has not
    // begun, so the layer still takes input; the expected value is therefore `rumble` itself.
    EXPECT_EQ(layer->interactable, rumble) << "input stops when the fade starts";
    Seconds(0.5f);
    if (rumble) EXPECT_FLOAT_EQ(layer->alpha, 1) << "the fade waits for the rumble's first second";
    else EXPECT_LT(layer->alpha, 1);
    // 2.1 s after solving both are gone: with the rumble, the fade has had 1.1 s after its
    // one-second wait.
    Seconds(1.6f);
    EXPECT_FLOAT_EQ(layer->alpha, 0) << rumble;
    EXPECT_FALSE(layer->blocksRaycasts);
  }
}

TEST_F(SwapPuzzleTest, ASolvedTileLayerStartsHiddenAndDeaf) {
  CanvasGroup* layer = nullptr;
  // One piece is enough, since nothing is swapped: the puzzle is marked solved before its first
  // frame and its start must hide the layer.
  [[maybe_unused]] auto box = Swapper<SwapTilesPuzzle>({"1"}, {"1"}, [&](GameObject& g, PuzzleBox& b, SwapTilesPuzzle& p) {
    layer = g.AddComponent<CanvasGroup>();
    p.canvasGroup = layer;
    b.puzzleable->_hasSolved = true;
  });
  Frames(1);
  EXPECT_FLOAT_EQ(layer->alpha, 0);
  EXPECT_FALSE(layer->interactable);
}

TEST_F(SwapPuzzleTest, TheBroochChainSlidesToItsPlaceDuringAnAnimationState) {
  Image* chain = nullptr;
  [[maybe_unused]] auto box = Swapper<PuzzleBrooches>({"2", "1"}, {"1", "2"}, [&](GameObject& g, PuzzleBox&, PuzzleBrooches& p) {
    chain = AddImage(g, "Chain");
    // The chain starts at y = 300 and must end at 40, so a value strictly between the two proves a
    // slide and not a jump.
    chain->rectTransform().anchoredPosition = {0, 300};
    p._chain = chain;
    p._chainFinalPos = {0, 40};
  });
  Frames(1);
  EXPECT_FALSE(chain->enabled()) << "hidden while unsolved";
  Swap("2", "1");
  // Only two frames, so that the slide has started but is still far from its end.
  Frames(2);
  EXPECT_TRUE(chain->enabled());
  EXPECT_EQ(ctl->GetGameState(), GameState::SHOWING_ANIMATION);
  float mid = chain->rectTransform().anchoredPosition.y;
  EXPECT_LT(mid, 300);
  EXPECT_GT(mid, 40);
  Seconds(1.1f);
  EXPECT_FLOAT_EQ(chain->rectTransform().anchoredPosition.y, 40);
  EXPECT_EQ(ctl->GetGameState(), GameState::PLAY);
}

TEST_F(SwapPuzzleTest, FanHandsTradeRotationsAndTheWholePictureFadesIn) {
  Image* lady = nullptr;
  CanvasGroup* hands = nullptr;
  auto box = Swapper<PuzzleHandFan>({"2", "1", "3"}, {"1", "2", "3"}, [&](GameObject& g, PuzzleBox&, PuzzleHandFan& p) {
    lady = AddImage(g, "Lady");
    hands = g.AddComponent<CanvasGroup>();
    p._fullLadyImage = lady;
    p._handsCanvasGroup = hands;
  });
  // `pieces` keeps the building order: index 0 is the piece tagged 2 and index 2 the one tagged 3,
  // wherever they are moved later.
  pieces[0]->gameObject()->rect().localEulerAngles = {0, 0, 30};
  pieces[2]->gameObject()->rect().localEulerAngles = {0, 0, -90};
  Frames(1);
  EXPECT_FALSE(lady->enabled());
  // 2 1 3 becomes 3 1 2, and the two pieces exchange their angles: the one tagged 2 goes from 30
  // to -90, the one tagged 3 from -90 to 30.
  Swap("2", "3");
  EXPECT_FLOAT_EQ(pieces[0]->gameObject()->rect().localEulerAngles.z, -90);
  EXPECT_FLOAT_EQ(pieces[2]->gameObject()->rect().localEulerAngles.z, 30);
  EXPECT_FALSE(box.puzzleable->_hasSolved);
  // 3 1 2 becomes 1 3 2, and the next swap makes it 1 2 3.
  Swap("3", "1");
  Swap("3", "2");
  EXPECT_EQ(Order(), "1 2 3 ");
  EXPECT_TRUE(box.puzzleable->_hasSolved);
  EXPECT_EQ(ctl->GetGameState(), GameState::SHOWING_ANIMATION);
  EXPECT_TRUE(lady->enabled());
  // The hands stop taking input when the fade starts, not when it ends.
  EXPECT_FALSE(hands->blocksRaycasts);
  // Halfway, the picture is fading in while the hands fade out; by 1.6 s both are done and the
  // game state is PLAY again.
  Seconds(0.5f);
  EXPECT_GT(lady->color.a, 0);
  EXPECT_LT(hands->alpha, 1);
  Seconds(1.1f);
  EXPECT_FLOAT_EQ(lady->color.a, 1);
  EXPECT_FLOAT_EQ(hands->alpha, 0);
  EXPECT_EQ(ctl->GetGameState(), GameState::PLAY);
}

TEST_F(SwapPuzzleTest, ShortTagListsAndMissingPartsLogOneLineNamingThePuzzle) {
  LogCapture log;
  auto box = Swapper<PuzzleSwapCandle>({"2", "1", "3"}, {"1", "2"}, [](GameObject&, PuzzleBox&, PuzzleSwapCandle&) {});
  Frames(1);
  // Compares the complete list of warnings, so a second or repeated line would fail too.
  EXPECT_EQ(log.Texts(LogLevel::Warning),
            (std::vector<std::string>{"PuzzleSwapCandle on Board: 2 correct tags for 3 pieces; the pieces past the list are not checked"}));
  // The note has to be there first, because this puzzle will not solve without it.
  ctl->AddNewNoteSolution(EntryName::PICTURE_CANDLE);
  EXPECT_TRUE(box.root->GetComponent<PuzzleSwapCandle>()->SolveByTool()) << "the listed places still count";
  EXPECT_TRUE(box.puzzleable->_hasSolved);

  // Cleared so that the count below covers the bare puzzle alone.
  log.Clear();
  auto bare = MakePuzzle("Bare", [](GameObject& g, PuzzleBox&) { g.AddComponent<PuzzleBrooches>(); });
  // Two frames run and the count is still two, so the warnings are not repeated frame by frame.
  Frames(2);
  EXPECT_EQ(log.Count(LogLevel::Warning), 2) << "no pieces; no chain";
  EXPECT_TRUE(log.Contains("PuzzleBrooches on Bare: no selection of pieces"));
  EXPECT_FALSE(bare.root->GetComponent<PuzzleBrooches>()->SolveByTool());
}

// ---- the vial --------------------------------------------------------------------------------

class VialTest : public SwapPuzzleTest {
 protected:
  // `contentScale` is the fill level at the start, 0 for an empty vial. `beakerUsed` and `solved`
  // are set before the first frame, so the vial sees them when it starts. Without a drop, `drop`
  // keeps its value from an earlier call and must not be read.
  PuzzleBox Vial(bool solved, bool beakerUsed, float contentScale, bool withDrop = true) {
    return Swapper<PuzzleVial>({"2", "1"}, {"1", "2"}, [&](GameObject& g, PuzzleBox& b, PuzzleVial& p) {
      vial = &p;
      beaker = g.AddComponent<RequireInventory>();
      beaker->_hasInventoryUsed = beakerUsed;
      b.container->_components.emplace_back(beaker);
      p._requireInventoryBeaker = beaker;
      b.puzzleable->_hasSolved = solved;
      if (withDrop) {
        drop = AddImage(g, "Drop");
        drop->rectTransform().anchoredPosition = {0, 8};
        // The drop starts inactive, so finding it active later shows that pouring has begun.
        drop->gameObject()->SetActive(false);
        p._liquidRectTrans = drop->gameObject();
      }
      content = AddImage(g, "Content");
      content->rectTransform().localScale = {1, contentScale, 1};
      p._contentRectTrans = content->gameObject();
      back = AddImage(g, "Back");
      p._backContentRectTrans = back->gameObject();
      towel = AddImage(g, "Towel");
      p._towelImage = towel;
    });
  }
  // Sets the drop line 34 units under the drop: a drop every 0.2 s at 170 units a second.
  void DropLine() { vial->DROP_Y = vial->_defaultPos.y - 34; }
  // The fill level is the content's vertical scale, from 0 for empty to 1 for full.
  float Level() const { return content->rectTransform().localScale.y; }

  PuzzleVial* vial = nullptr;
  RequireInventory* beaker = nullptr;
  Image *drop = nullptr, *content = nullptr, *back = nullptr, *towel = nullptr;
};

TEST_F(VialTest, ArrangedWithTheBeakerUsedItFillsInFiveBatchesOfThreeDrops) {
  auto box = Vial(false, true, 0);
  Frames(1);
  // Called after the first frame, because it measures from _defaultPos, which Vial does not set.
  DropLine();
  Swap("2", "1");
  EXPECT_TRUE(box.puzzleable->_hasSolved);
  EXPECT_TRUE(vial->_animated);
  EXPECT_TRUE(drop->gameObject()->activeSelf());
  EXPECT_EQ(ctl->GetGameState(), GameState::SHOWING_ANIMATION);

  // Drops land at 0.2, 0.4 and 0.6 s. The checks at 0.1, 0.55 and 0.65 s lie between landings, so
  // a small timing shift does not change the count.
  Seconds(0.1f);
  EXPECT_LT(drop->rectTransform().position().y, vial->_defaultPos.y) << "the drop falls";
  Seconds(0.45f);  // two drops in
  EXPECT_EQ(vial->_dropCount, 2);
  EXPECT_FLOAT_EQ(Level(), 0);
  Seconds(0.1f);  // the third
  // The third drop closes a batch: the counter returns to 0 and the level rises by 0.2.
  EXPECT_EQ(vial->_dropCount, 0);
  EXPECT_FLOAT_EQ(Level(), 0.2f);
  EXPECT_LT(content->color.a, 1) << "each step fades in";
  // Now 1.15 s in, just before the sixth drop at 1.2 s would raise the level again and start
  // another fade.
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(content->color.a, 1);
  EXPECT_FLOAT_EQ(back->rectTransform().localScale.y, 0.2f) << "the back content follows once faded";
  EXPECT_FALSE(vial->_isContentFull);

  // Now 2.75 s in: the fourth batch ended at 2.4 s and the fifth ends at 3 s.
  Seconds(1.6f);  // 12 drops: 0.8 and still pouring
  EXPECT_NEAR(Level(), 0.8f, 1e-5);
  EXPECT_TRUE(vial->_animated);
  Seconds(0.7f);
  EXPECT_FLOAT_EQ(Level(), 1);
  EXPECT_TRUE(vial->_isContentFull);
  EXPECT_FALSE(vial->_animated);
  EXPECT_FALSE(drop->gameObject()->activeSelf());
  EXPECT_TRUE(towel->raycastTarget) << "the towel can be used on a full vial";
  EXPECT_EQ(ctl->GetGameState(), GameState::PLAY);
}

TEST_F(VialTest, ArrangedFirstItPoursOnceTheBeakerIsUsedAndAReopenedVialResumes) {
  auto box = Vial(false, false, 0);
  Frames(1);
  DropLine();
  EXPECT_FALSE(towel->raycastTarget) << "the towel waits for the beaker";
  // The tool puts the pieces in order, which solves the puzzle, but pouring needs the beaker as
  // well.
  EXPECT_TRUE(vial->SolveByTool());
  EXPECT_TRUE(box.puzzleable->_hasSolved);
  Seconds(0.5f);
  EXPECT_FALSE(vial->_animated) << "no beaker, no pouring";
  // Set directly instead of using the item; the vial picks it up within the next frame.
  beaker->_hasInventoryUsed = true;
  Frames(1);
  EXPECT_TRUE(vial->_animated);
  // A batch of three drops takes 0.6 s, so two are done at 1.2 s and the third is not due before
  // 1.8 s.
  Seconds(1.3f);  // two batches
  EXPECT_NEAR(Level(), 0.4f, 1e-5);

  // The close-up closed and opened again before the vial was full: it pours on.
  box.root->SetActive(false);
  Seconds(1);
  box.root->SetActive(true);
  // Checked straight after reopening, before any frame has run.
  EXPECT_FALSE(selection->IsSwappable()) << "a solved vial takes no swaps";
  // Three batches at 0.6 s each need 1.8 s from reopening.
  Seconds(1.8f);
  EXPECT_TRUE(vial->_isContentFull) << "three batches left: 0.4 to 1";
  EXPECT_FLOAT_EQ(Level(), 1);
}

TEST_F(VialTest, ASolvedVialWithTheBeakerUsedStartsFullAndBadContentOnlyLogs) {
  // The content starts at scale 0 on purpose: the vial's own start must raise it to 1.
  Vial(true, true, 0);
  Frames(1);
  EXPECT_TRUE(vial->_isContentFull);
  EXPECT_FLOAT_EQ(Level(), 1);
  EXPECT_FALSE(vial->_animated);
  EXPECT_TRUE(towel->raycastTarget);

  LogCapture log;
  // The second box replaces `vial` and the other pointers; `log` must exist before its first
  // frame, where the missing drop is reported.
  Vial(false, true, 0, false);
  Frames(1);
  EXPECT_TRUE(log.Contains("PuzzleVial on Board: no drop")) << "one line naming the object";
  EXPECT_TRUE(vial->SolveByTool());
  // Twenty frames are enough here without a DropLine call, and the game must not be left in the
  // animation state.
  Frames(20);
  EXPECT_TRUE(vial->_isContentFull) << "without a drop the vial still fills";
  EXPECT_EQ(ctl->GetGameState(), GameState::PLAY);
}

}  // namespace

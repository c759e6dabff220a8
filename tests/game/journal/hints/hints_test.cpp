// The hint book: which hint is offered first, stepping over solved hints, and the pictures.
#include <gtest/gtest.h>

#include "game/journal/hints/hints.h"
#include "game/localisation/localized_texts.h"
#include "game/persistence/game_data.h"
#include "support/test_support.h"

using namespace platform;

namespace {

// Sets up four hints, A to D, with pictures for B and D, and a closed book that each test opens
// itself.
class HintsTest : public testing_support::EngineTest {
 protected:
  HintsTest() {
    WriteResource("localized_texts_en.txt", R"({"hint_A": "Look up", "hint_B": "Try the key", "hint_C": "Count bells", "hint_D": "Wind it"})");
    LogCapture quiet;  // the fixture holds one text table and no scene files
    GameObject::Create("texts")->AddComponent<LocalizedTextManager>();
    GameObject::Create("GameData")->AddComponent<GameData>();
    // Points at the store's own list, so a test can solve or clear hints behind the book's back.
    hints = &GameData::Instance->GetHintData()._hints;
    hints->clear();
    for (const char* id : {"A", "B", "C", "D"}) {
      hints->push_back(Filled<HintData>([&](auto& r) {
        r._hintId = id;
        r._textId = std::string("hint_") + id;
        // True for B and D, the same two ids that get a picture object below.
        r._hasImage = id[0] == 'B' || id[0] == 'D';
      }));
    }

    auto* root = GameObject::Create("Hints");
    // Closed while it is being wired: the first activation shows a hint at once and needs the
    // text, button and pictures in place.
    root->SetActive(false);
    container = root->AddComponent<HintContainer>();
    container->_hintText = GameObject::Create("Text", root)->AddComponent<Text>();
    auto* button = GameObject::Create("ShowImage", root);
    container->_showImageButton = button->AddComponent<CanvasGroup>();
    auto* images = GameObject::Create("Images", root)->AddComponent<HintImageContainer>();
    container->_hintImageContainer = images;
    // Fixes the order used in the picture test: units[0] is B and units[1] is D.
    for (const char* id : {"B", "D"}) {
      auto* go = GameObject::Create(std::string("Pic") + id, images->gameObject());
      auto* unit = go->AddComponent<HintImageUnit>();
      go->AddComponent<CanvasGroup>();
      unit->_hintId = id;
      images->_hintImageUnits.emplace_back(unit);
      go->SetActive(false);
      units.push_back(unit);
    }
  }
  ~HintsTest() override {
    // The scene is cleared while the instance pointer is still set, and the pointer is dropped
    // afterwards so that the next test does not see a dead store.
    engine->Clear();
    GameData::Instance = nullptr;
  }
  void Open() {
    container->gameObject()->SetActive(true);
    Frames(1);  // the first activation shows the current hint by itself
    container->ShowCurrentHint();
  }
  // Changes the data only. The book is not told, so what it shows changes at the next call that
  // picks a hint.
  void Solve(std::initializer_list<int> indexes) {
    for (int i : indexes) (*hints)[i]._hasSolved = true;
  }
  std::string Shown() const { return container->_hintText->text; }
  // The button is hidden by switching off its object, so the active state is checked and not the
  // alpha.
  bool ButtonShown() const { return container->_showImageButton->gameObject()->activeSelf(); }

  std::vector<HintData>* hints = nullptr;
  HintContainer* container = nullptr;
  std::vector<HintImageUnit*> units;
};

TEST_F(HintsTest, OpensAtTheFirstUnsolvedAndStepsOverSolvedOnes) {
  // With A and B solved, the first hint to offer is C at index 2, and there is nothing to go back
  // to.
  Solve({0, 1});
  Open();
  EXPECT_EQ(container->_curShownHint, 2);
  EXPECT_EQ(Shown(), "Count bells");
  container->ShowPreviousHint();
  EXPECT_EQ(container->_curShownHint, 2) << "no unsolved hint before it";
  container->ShowNextHint();
  EXPECT_EQ(container->_curShownHint, 3);
  EXPECT_EQ(Shown(), "Wind it");
  // D is the last hint, so the step finds no further one and must keep both index and text.
  container->ShowNextHint();
  EXPECT_EQ(container->_curShownHint, 3) << "the last unsolved hint stays on view";
  EXPECT_EQ(Shown(), "Wind it");
  container->ShowPreviousHint();
  EXPECT_EQ(container->_curShownHint, 2);

  // Reopening starts again at the first unsolved hint, seeing hints solved meanwhile.
  container->ShowNextHint();
  (*hints)[0]._hasSolved = false;
  // Looks from the start of the list again and does not go on from D, so A, which is open once
  // more, comes first.
  container->ShowCurrentHint();
  EXPECT_EQ(container->_curShownHint, 0);
  EXPECT_EQ(Shown(), "Look up");
  EXPECT_TRUE(container->CanShowNextHint(1000));
}

TEST_F(HintsTest, OnlyTheGamesOwnHintsAreOffered) {
  // A game without the puzzles of hints A and C: its book never shows them, solved or not.
  container->_hintIds = {"B", "D"};
  Open();
  // The index still counts in the full list of four, so B is 1 and D is 3 although only two hints
  // are offered.
  EXPECT_EQ(container->_curShownHint, 1);
  EXPECT_EQ(Shown(), "Try the key");
  container->ShowNextHint();
  EXPECT_EQ(Shown(), "Wind it");
  container->ShowNextHint();
  EXPECT_EQ(container->_curShownHint, 3);
  container->ShowPreviousHint();
  EXPECT_EQ(container->_curShownHint, 1) << "C is skipped on the way back too";
  container->ShowPreviousHint();
  EXPECT_EQ(container->_curShownHint, 1) << "and A is not offered";
  // A and C are still unsolved, but not being listed keeps them out of the search, which then
  // gives -1.
  Solve({1, 3});
  EXPECT_EQ(container->GetCurAvailableHint(), -1) << "only unlisted hints are left";
}

TEST_F(HintsTest, AllSolvedOrEmptyLeavesThePreviousTextOnView) {
  Open();
  EXPECT_EQ(Shown(), "Look up");
  Solve({0, 1, 2, 3});
  EXPECT_EQ(container->GetCurAvailableHint(), -1);
  // With no hint available, all three calls must return early; using -1 as an index would read
  // outside the list.
  container->ShowCurrentHint();
  container->ShowNextHint();
  container->ShowPreviousHint();
  EXPECT_EQ(Shown(), "Look up");
  EXPECT_EQ(container->_curShownHint, 0);

  hints->clear();
  // The shown index is still 0 although the list has no entry 0 any more, so the calls have to
  // check the size before reading.
  container->ShowCurrentHint();
  container->ShowNextHint();
  EXPECT_EQ(container->_curShownHint, 0);
}

TEST_F(HintsTest, PicturesFadeForHintsWithOneAndTheButtonFollows) {
  Open();  // hint A has no picture
  EXPECT_FALSE(ButtonShown());
  EXPECT_FALSE(units[0]->IsVisible());
  EXPECT_FALSE(units[1]->IsVisible());

  container->ShowNextHint();  // B has one
  EXPECT_TRUE(ButtonShown());
  EXPECT_TRUE(units[0]->IsVisible());
  // Checked before any frame runs, to catch the starting values of both fades: B rises from 0 and
  // D falls from 1.
  EXPECT_FLOAT_EQ(units[0]->_canvasGroup->alpha, 0) << "fades in from nothing";
  EXPECT_TRUE(units[1]->IsVisible()) << "the others show fully, then fade out";
  EXPECT_FLOAT_EQ(units[1]->_canvasGroup->alpha, 1);
  Frames(30);
  EXPECT_TRUE(units[0]->IsVisible());
  EXPECT_FLOAT_EQ(units[0]->_canvasGroup->alpha, 1);
  // A finished fade-out also switches the object off, which an alpha of 0 alone would not do.
  EXPECT_FALSE(units[1]->IsVisible());

  container->ShowNextHint();  // C: no picture; the pictures stay as they were
  EXPECT_FALSE(ButtonShown());
  EXPECT_TRUE(units[0]->IsVisible());
  container->ShowNextHint();  // D: a stopped fade does not end in the wrong state
  Frames(6);
  // Goes back to B six frames into the change to D. The running fade must be stopped, or B's
  // fade-out would still finish and switch off the picture that should now be on view.
  container->ShowHintByIndex(1);
  Frames(30);
  EXPECT_TRUE(units[0]->IsVisible());
  EXPECT_FALSE(units[1]->IsVisible());
}

}  // namespace

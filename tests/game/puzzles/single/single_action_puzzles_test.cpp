// The single-action close-ups: the manor's counter gate and timings, the truck's second turn, the
// scraped wall's count and note, the telescope's note and the globe head's tap and gem.
#include <gtest/gtest.h>

#include "game/puzzles/puzzle_fixture.h"
#include "game/puzzles/single/single_action_puzzles.h"
#include "game/ui/animator_state.h"
#include "platform/core/log.h"

using namespace platform;
using puzzle_testing::PuzzleBox;

namespace {

// Collects the log lines written while it lives.
struct LogCapture {
  // Declared before id so that the list exists before the sink that writes to it is registered.
  std::vector<std::string> lines;
  int id = platform::Log::AddSink([this](const platform::LogLine& l) { lines.push_back(l.text); });
  // The sink holds a pointer to this object, so it must be removed before lines is destroyed, or
  // the next log line would be written into freed memory.
  ~LogCapture() { platform::Log::RemoveSink(id); }
  bool Contains(const std::string& text) const {
    // Matches any part of a line, so a test can give just the telling words.
    return std::any_of(lines.begin(), lines.end(), [&](auto& l) { return l.find(text) != std::string::npos; });
  }
};

class SingleActionTest : public puzzle_testing::PlayFixture {
 protected:
  Animator* AddAnimator(GameObject& g) {
    // The controller file has to be written before SetController asks for it; the name given there
    // leaves out ".json".
    WriteResource("Anims/Play.json", puzzle_testing::kPlayController);
    auto* a = g.AddComponent<Animator>();
    a->SetController("Anims/Play");
    return a;
  }
  bool HasNote(EntryName note) { return ctl->DoesNoteExist(note); }
};

TEST_F(SingleActionTest, TheManorBurnsOnlyOnceTheCounterIsFull) {
  // The player data is reached through a shared instance, so the counter is set before the
  // close-up is made; 11 is one short of the 12 needed.
  GameData::Instance->GetPlayerData()._burnManorCounter = 11;
  PuzzleBurnManor* manor = nullptr;
  auto early = MakePuzzle("Manor", [&](GameObject& g, PuzzleBox& b) {
    manor = g.AddComponent<PuzzleBurnManor>();
    manor->_puzzleable = b.puzzleable;
    manor->_animator = AddAnimator(g);
  });
  // Longer than the 7.2 s a burning takes, so an unsolved manor here means that it never started,
  // not that it is still under way.
  Seconds(8);
  EXPECT_FALSE(early.puzzleable->_hasSolved) << "a counter of 11 shows nothing";
  EXPECT_FALSE(HasFinishedState(manor->_animator.get(), "OnPlay")) << "no flames either";
  EXPECT_EQ(ctl->GetGameState(), GameState::PLAY);

  GameData::Instance->GetPlayerData()._burnManorCounter = 12;
  auto full = MakePuzzle("Manor2", [&](GameObject& g, PuzzleBox& b) {
    manor = g.AddComponent<PuzzleBurnManor>();
    manor->_puzzleable = b.puzzleable;
    manor->_animator = AddAnimator(g);
  });
  Frames(1);
  EXPECT_EQ(ctl->GetGameState(), GameState::SHOWING_ANIMATION);
  Seconds(0.6f);
  EXPECT_TRUE(HasFinishedState(manor->_animator.get(), "OnPlay")) << "the flames start with the shaking";
  Seconds(6.5f);  // 7.1 s in
  EXPECT_FALSE(full.puzzleable->_hasSolved) << "solved only after 7.2 s";
  // Brings the total to about 7.3 s, just past the 7.2 s mark; together with the check before it,
  // this pins the moment of solving to within 0.2 s.
  Seconds(0.2f);
  EXPECT_TRUE(full.puzzleable->_hasSolved);
  EXPECT_EQ(ctl->GetGameState(), GameState::PLAY);
  EXPECT_FALSE(manor->Burn()) << "it burns once";
  Seconds(1);  // the fire loop's container is missing: nothing happens
  EXPECT_EQ(full.recorder->Count(ComponentEvent::PUZZLE_SOLVED), 1);
}

// The close-up stays alive while the player is in its room: opened at 11, closed, and opened
// again once a puzzle next to it has filled the counter, the manor burns then.
TEST_F(SingleActionTest, TheManorOpenedAgainBurnsOnceTheCounterHasFilledMeanwhile) {
  GameData::Instance->GetPlayerData()._burnManorCounter = 11;
  // No animator is assigned here, so the burning must keep its timing and solve without one.
  auto box = MakePuzzle("Manor", [&](GameObject& g, PuzzleBox& b) { g.AddComponent<PuzzleBurnManor>()->_puzzleable = b.puzzleable; });
  Frames(1);
  auto* closeUp = box.root;
  closeUp->SetActive(false);
  Seconds(8);
  EXPECT_FALSE(box.puzzleable->_hasSolved);
  GameData::Instance->GetPlayerData()._burnManorCounter = 12;
  // The counter is already full, but a closed close-up must not act on it; opening it again is
  // what starts the fire.
  Seconds(1);
  EXPECT_FALSE(box.puzzleable->_hasSolved) << "nothing burns while the close-up is shut";
  closeUp->SetActive(true);
  Frames(1);
  EXPECT_EQ(ctl->GetGameState(), GameState::SHOWING_ANIMATION);
  Seconds(7.3f);
  EXPECT_TRUE(box.puzzleable->_hasSolved);
  // Closing and opening again repeats what started the fire, with time enough for a second
  // burning, so a count of 1 shows that a solved manor does not start over.
  closeUp->SetActive(false);
  closeUp->SetActive(true);
  Seconds(8);
  EXPECT_EQ(box.recorder->Count(ComponentEvent::PUZZLE_SOLVED), 1) << "and only once";
  EXPECT_EQ(ctl->GetGameState(), GameState::PLAY);
}

TEST_F(SingleActionTest, TheTruckStartsOnTheSecondTurnAndFastTapsCountOnce) {
  PuzzleIgniteTruck* truck = nullptr;
  auto box = MakePuzzle("Truck", [&](GameObject& g, PuzzleBox& b) {
    truck = g.AddComponent<PuzzleIgniteTruck>();
    truck->_animator = AddAnimator(g);
    truck->_puzzleable = b.puzzleable;
  });
  Frames(1);
  truck->OnClickKey();
  // Arrives while _isPlayingAnim is still set and must not count; otherwise two quick taps would
  // pass for the second turn.
  truck->OnClickKey();  // while the first try runs
  EXPECT_EQ(truck->_igniteCounter, 1);
  Seconds(0.6f);
  EXPECT_FALSE(truck->_isPlayingAnim);
  EXPECT_FALSE(box.puzzleable->_hasSolved) << "the first turn never starts it";

  EXPECT_EQ(ctl->GetGameState(), GameState::PLAY) << "the first turn leaves the way back open";
  truck->OnClickKey();
  EXPECT_EQ(truck->_igniteCounter, 2);
  EXPECT_EQ(ctl->GetGameState(), GameState::SHOWING_ANIMATION) << "the starting turn holds play until the gem shows";
  // The second turn runs longer than the first: it is still going after 1.4 s and over by 1.6 s,
  // while the first was over within 0.6 s.
  Seconds(1.4f);
  EXPECT_TRUE(truck->_isPlayingAnim) << "the engine is still turning over";
  Seconds(0.2f);
  EXPECT_FALSE(truck->_isPlayingAnim);
  EXPECT_FALSE(box.puzzleable->_hasSolved) << "solved half a second after it starts";
  // The animation flag is already down, but play stays held through the half second before the
  // solve, so the player can't leave in between.
  EXPECT_EQ(ctl->GetGameState(), GameState::SHOWING_ANIMATION);
  Seconds(0.5f);
  EXPECT_TRUE(box.puzzleable->_hasSolved);
  EXPECT_EQ(ctl->GetGameState(), GameState::PLAY);
  truck->OnClickKey();
  EXPECT_EQ(truck->_igniteCounter, 2) << "no third try";
}

TEST_F(SingleActionTest, TheTruckToolTurnsTheSecondTime) {
  PuzzleIgniteTruck* truck = nullptr;
  auto box = MakePuzzle("Truck", [&](GameObject& g, PuzzleBox& b) {
    truck = g.AddComponent<PuzzleIgniteTruck>();
    truck->_puzzleable = b.puzzleable;
  });
  Frames(1);
  // No key was turned beforehand, so the tool has to make the starting turn by itself, and here
  // without an animator.
  EXPECT_TRUE(truck->SolveByTool());
  // Covers the roughly 1.5 s of turning over plus the half second before the solve.
  Seconds(2.2f);
  EXPECT_TRUE(box.puzzleable->_hasSolved);
}

class ScrapeWallTest : public SingleActionTest {
 protected:
  // Builds a wall with the given number of covers, which may be 0. The pointers in parts stay
  // usable after the covers are handed to the close-up, which then owns them.
  PuzzleBox Wall(int covers) {
    return MakePuzzle("Wall", [&](GameObject& g, PuzzleBox& b) {
      wall = g.AddComponent<PuzzleScrapeWall>();
      wall->_puzzleable = b.puzzleable;
      wall->_requiredInventoryName = "key";
      wall->_requiredInventoryTextId = "text_need_tool";
      parts.clear();
      for (int i = 0; i < covers; ++i) {
        auto obj = GameObject::CreateDetached("Cover" + std::to_string(i));
        auto* c = obj->AddComponent<ScrapingCover>();
        obj->AddComponent<Image>();
        // The link is needed both ways: a cover reports its click to the wall, and the wall goes
        // through its list to see how many are scraped.
        c->_puzzleScrapeWall = wall;
        wall->_scrapingCovers.emplace_back(c);
        parts.push_back(c);
        g.AdoptChild(std::move(obj));
      }
    });
  }
  PuzzleScrapeWall* wall = nullptr;
  std::vector<ScrapingCover*> parts;
};

TEST_F(ScrapeWallTest, EveryCoverScrapedWithTheToolSolvesItAndGivesTheNoteLater) {
  auto box = Wall(3);
  Give("key");
  Give("coin");
  Frames(1);
  // Holding the tool is not enough; it must also be the selected item when the cover is clicked.
  parts[0]->OnClick();
  EXPECT_EQ(wall->ScrapedCount(), 0) << "nothing selected";
  Select("coin");
  parts[0]->OnClick();
  EXPECT_EQ(wall->ScrapedCount(), 0) << "the wrong item";
  Select("key");
  parts[0]->OnClick();
  // A second click on the same cover while it fades must not raise the count, or three clicks on
  // one cover could solve the wall.
  parts[0]->OnClick();
  parts[1]->OnClick();
  EXPECT_EQ(wall->ScrapedCount(), 2) << "a scraped cover counts once";
  EXPECT_FALSE(box.puzzleable->_hasSolved);
  Seconds(0.6f);
  EXPECT_FALSE(parts[0]->_image->enabled()) << "faded out and switched off";
  parts[2]->OnClick();
  // The solve comes with the last click itself and does not wait for that cover to fade out.
  EXPECT_TRUE(box.puzzleable->_hasSolved);
  EXPECT_FALSE(Holds("key")) << "the tool is used up";
  EXPECT_TRUE(Holds("coin"));
  // The note is not given together with the solve; it follows within the next 0.55 s.
  EXPECT_FALSE(HasNote(EntryName::WIND_CHIME_BELL));
  Seconds(0.55f);
  EXPECT_TRUE(HasNote(EntryName::WIND_CHIME_BELL));
}

TEST_F(ScrapeWallTest, AnEmptyCoverListLogsAndNeverSolves) {
  LogCapture log;
  auto box = Wall(0);
  Give("key");
  Frames(1);
  Select("key");
  // None scraped out of none would pass as all scraped, so an empty list has to be refused
  // explicitly, even with the right tool selected.
  wall->CheckScrapingCovers();
  EXPECT_FALSE(wall->SolveByTool());
  EXPECT_FALSE(box.puzzleable->_hasSolved);
  EXPECT_TRUE(log.Contains("Wall: _scrapingCovers is empty"));
}

TEST_F(ScrapeWallTest, TheToolScrapesEveryCoverWhenTheToolIsSelected) {
  auto box = Wall(2);
  Give("key");
  Frames(1);
  // The key is held but not selected, so the tool is bound by the same condition as the player's
  // clicks.
  EXPECT_FALSE(wall->SolveByTool()) << "not without the tool";
  Select("key");
  EXPECT_TRUE(wall->SolveByTool());
  EXPECT_TRUE(box.puzzleable->_hasSolved);
}

TEST_F(SingleActionTest, TheTelescopePlaysOnceGivesFateAndHandsThePlayBack) {
  PuzzleTelescope* scope = nullptr;
  auto box = MakePuzzle("Telescope", [&](GameObject& g, PuzzleBox& b) {
    scope = g.AddComponent<PuzzleTelescope>();
    scope->_animator = AddAnimator(g);
    scope->_puzzleable = b.puzzleable;
  });
  // Nothing is tapped in this test: the telescope begins to play by itself once the close-up runs.
  Frames(1);
  EXPECT_EQ(ctl->GetGameState(), GameState::SHOWING_ANIMATION);
  Seconds(0.7f);
  EXPECT_TRUE(box.puzzleable->_hasSolved);
  EXPECT_TRUE(HasNote(EntryName::FATE));
  EXPECT_EQ(ctl->GetGameState(), GameState::PLAY);
  // Counts the whole note list, so a second copy of the note would show up here.
  EXPECT_EQ(GameData::Instance->GetPlayerData()._notes.size(), 1u) << "the note is given once";
}

TEST_F(SingleActionTest, TheGlobeHeadTakesOneTapPlaysAfterTwoSecondsAndShowsTheGem) {
  PuzzleGlobeHead* globe = nullptr;
  auto box = MakePuzzle("Globe", [&](GameObject& g, PuzzleBox& b) {
    globe = g.AddComponent<PuzzleGlobeHead>();
    globe->_animator = AddAnimator(g);
    globe->_puzzleable = b.puzzleable;
    auto gem = GameObject::CreateDetached("Gem");
    globe->_pickable = gem->AddComponent<Pickable>();
    // The container also lists the gem among its components, besides the reference the globe keeps
    // for showing it.
    b.container->_components.emplace_back(globe->_pickable.get());
    auto area = GameObject::CreateDetached("TapArea");
    globe->_tapAreaImage = area->AddComponent<Image>();
    g.AdoptChild(std::move(gem));
    g.AdoptChild(std::move(area));
  });
  Frames(1);
  EXPECT_FALSE(globe->_pickable->gameObject()->activeSelf()) << "the gem shows only when solved";
  globe->OnClickTapArea();
  EXPECT_EQ(ctl->GetGameState(), GameState::SHOWING_ANIMATION);
  // The tap area stops receiving taps right away, so a second tap can't start the sequence again
  // during the wait.
  EXPECT_FALSE(globe->_tapAreaImage->raycastTarget);
  Seconds(1.9f);
  EXPECT_FALSE(box.puzzleable->_hasSolved);
  // Makes about 2.6 s in all: the two seconds of waiting and then the animation, after which the
  // globe is solved and play is handed back.
  Seconds(0.7f);
  EXPECT_TRUE(box.puzzleable->_hasSolved);
  EXPECT_EQ(ctl->GetGameState(), GameState::PLAY);
  EXPECT_TRUE(globe->_pickable->gameObject()->activeSelf());
  // Tweens are looked up by the address of what they move, here the gem's own rect.
  EXPECT_TRUE(Tweens::IsTweening(&globe->_pickable->gameObject()->rect())) << "the gem bobs";
}

}  // namespace

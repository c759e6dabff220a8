// Birds and seeds: the gems' gate, flights in and away, landing and eating, the flight queue while
// a bird is in the air, the restored seeds and the solution through the item slots.
#include <gtest/gtest.h>

#include "game/puzzles/birds/birds_and_seeds.h"
#include "game/puzzles/puzzle_fixture.h"

using namespace platform;
using puzzle_testing::PuzzleBox;

namespace {

// Seeds "key", "coin", "rope" belong to birds 0, 1, 2 and to places 0, 1, 2.
class BirdsTest : public puzzle_testing::PlayFixture {
 protected:
  PuzzleBox Build(std::vector<std::string> saved = {"", "", ""}, bool gemUsed = true) {
    return MakePuzzle("Birds", [&](GameObject& g, PuzzleBox& b) {
      auto* container = g.AddComponent<ToggleRequirePickableContainer>();
      auto* logic = g.AddComponent<ToggleRequirePickableLogic>();
      puzzle = g.AddComponent<PuzzleBirdsAndSeeds>();
      puzzle->_puzzleable = b.puzzleable;
      puzzle->_toggleRequireContainer = container;
      puzzle->_toggleLogicObject = logic;
      puzzle->placedSeedsIndex = seeds;
      container->_toggleListener = puzzle;
      gem = g.AddComponent<RequireInventory>();
      gem->_hasInventoryUsed = gemUsed;
      b.container->_components.emplace_back(gem);
      puzzle->_requireInventories.emplace_back(gem);
      slots.clear();
      birds.clear();
      for (int i = 0; i < 3; ++i) {
        auto obj = GameObject::CreateDetached("Place" + std::to_string(i));
        auto* slot = obj->AddComponent<ToggleRequirePickable>();
        slot->_requireInventoryNames = seeds;
        slot->_correctItem = seeds[i];
        auto* saver = obj->AddComponent<RequirePickable>();
        saver->_currentItem = saved[i];
        b.container->_components.emplace_back(saver);
        slot->_requirePickable = saver;
        container->_toggleRequirePickables.emplace_back(slot);
        logic->_requiredInventoryNames.push_back(seeds[i]);
        slots.push_back(slot);
        g.AdoptChild(std::move(obj));

        auto bobj = GameObject::CreateDetached("Bird" + std::to_string(i));
        auto* bird = bobj->AddComponent<Bird>();
        bird->_index = i;
        bird->rectTransform().SetPosition({Bird::DEFAULT_POSITION[i][0], Bird::DEFAULT_POSITION[i][1]});
        puzzle->_bird.emplace_back(bird);
        birds.push_back(bird);
        g.AdoptChild(std::move(bobj));
      }
    });
  }
  void Tap(int place) { slots[place]->OnTap(); }
  void Put(const std::string& seed, int place) {
    Select(seed);
    Tap(place);
  }
  Vec2 Pos(int bird) { return birds[bird]->rectTransform().position(); }
  static Vec2 Stand(int bird, int place) { return {Bird::STAND_POSITION[bird][place][0], Bird::STAND_POSITION[bird][place][1]}; }
  static Vec2 Away(int bird) { return {Bird::DEFAULT_POSITION[bird][0], Bird::DEFAULT_POSITION[bird][1]}; }

  std::vector<std::string> seeds = {"key", "coin", "rope"};
  PuzzleBirdsAndSeeds* puzzle = nullptr;
  RequireInventory* gem = nullptr;
  std::vector<ToggleRequirePickable*> slots;
  std::vector<Bird*> birds;
};

void ExpectNear(Vec2 a, Vec2 b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 0.01f) << what;
  EXPECT_NEAR(a.y, b.y, 0.01f) << what;
}

TEST_F(BirdsTest, ABirdFliesInToItsSeedEatsOnItsOwnPlaceAndStandsElsewhere) {
  Build();
  for (auto& s : seeds) Give(s);
  Frames(1);
  Put("key", 0);
  EXPECT_TRUE(birds[0]->_isMoving);
  Seconds(0.5f);
  EXPECT_TRUE(birds[0]->_isMoving) << "a flight in lasts 1 s";
  Seconds(0.55f);
  EXPECT_FALSE(birds[0]->_isMoving);
  ExpectNear(Pos(0), Stand(0, 0), "landed on place 0");
  EXPECT_EQ(birds[0]->lastState, "Eat");
  EXPECT_TRUE(birds[0]->_isLock);

  Put("coin", 2);
  Seconds(1.05f);
  ExpectNear(Pos(1), Stand(1, 2), "bird 1 on place 2");
  EXPECT_EQ(birds[1]->lastState, "Stand");
  EXPECT_FALSE(birds[1]->_isLock);
  EXPECT_GT(birds[1]->rectTransform().localScale.x, 0) << "faces the place when flying in";

  Tap(2);  // the coin back: bird 1 leaves, mirrored
  EXPECT_LT(birds[1]->rectTransform().localScale.x, 0);
  Seconds(0.75f);
  ExpectNear(Pos(1), Away(1), "flown away in 0.7 s");
  EXPECT_EQ(birds[1]->lastState, "Idle");
  EXPECT_EQ(birds[1]->_currentStandIndex, Bird::FLY_OUT_INDEX);

  Tap(0);  // the key back: an eating bird stays
  Seconds(1);
  ExpectNear(Pos(0), Stand(0, 0), "bird 0 stays locked on its place");
}

TEST_F(BirdsTest, FlightsAskedForInTheAirWaitForTheLanding) {
  Build();
  for (auto& s : seeds) Give(s);
  Frames(1);
  // Taken back while flying in: it lands, then leaves.
  Put("coin", 0);
  Seconds(0.3f);
  Tap(0);
  EXPECT_EQ(birds[1]->_pendingNextFly, Bird::FLY_OUT_INDEX);
  Seconds(0.75f);
  EXPECT_TRUE(birds[1]->_isMoving) << "flying away as soon as it landed";
  EXPECT_EQ(birds[1]->_pendingNextFly, Bird::NO_PENDING_FLY);
  Seconds(0.75f);
  ExpectNear(Pos(1), Away(1), "away, not stuck in the air");
  EXPECT_FALSE(birds[1]->_isMoving);

  // Put on a place while flying away: it arrives away, then flies in to the new place.
  Put("coin", 2);
  Seconds(1.05f);
  Tap(2);
  Seconds(0.2f);
  Put("coin", 1);
  EXPECT_EQ(birds[1]->_pendingNextFly, 1);
  Seconds(0.55f);
  EXPECT_TRUE(birds[1]->_isMoving) << "on its way to place 1";
  Seconds(1.05f);
  ExpectNear(Pos(1), Stand(1, 1), "landed on its own place");
  EXPECT_EQ(birds[1]->lastState, "Eat");

  // Moved to another place mid-flight: away first, then in to the new place.
  Put("rope", 0);
  Seconds(0.3f);
  Tap(0);
  Put("rope", 2);
  EXPECT_EQ(birds[2]->_pendingNextFly, 2);
  Seconds(0.75f + 0.75f + 1.05f);
  ExpectNear(Pos(2), Stand(2, 2), "on the second place");
  EXPECT_EQ(birds[2]->lastState, "Eat");
}

TEST_F(BirdsTest, SeedsWaitForTheGemsAndAllPlacedSolvesIt) {
  auto box = Build({"", "", ""}, false);
  for (auto& s : seeds) Give(s);
  Frames(1);
  Put("key", 0);
  EXPECT_TRUE(Holds("key")) << "no seed before the gems";
  EXPECT_FALSE(birds[0]->_isMoving);
  gem->_hasInventoryUsed = true;
  Frames(1);
  for (int i = 0; i < 3; ++i) {
    Select(seeds[i]);
    EXPECT_TRUE(puzzle->PlaceSelectedSeed());
    Seconds(0.55f);
  }
  Seconds(1);
  EXPECT_TRUE(box.puzzleable->_hasSolved);
  Frames(1);
  EXPECT_FALSE(puzzle->_toggleRequireContainer->_canToggleChildren) << "shut once solved, gems or not";
}

// The tool takes the seeds from the bar as the player's taps do: it refuses while one is missing,
// takes a wrong seed back (its bird leaves) and puts each place's own seed, whose birds fly in
// and eat as when the player puts them.
TEST_F(BirdsTest, TheToolPutsEverySeedFromTheBarAndSendsAWrongBirdAwayFirst) {
  auto box = Build({"", "", ""}, false);
  for (size_t i = 1; i < seeds.size(); ++i) Give(seeds[i]);
  Frames(1);
  EXPECT_FALSE(puzzle->SolveByTool()) << "not before the gems";
  EXPECT_TRUE(slots[0]->GetCurrentItem().empty());
  gem->_hasInventoryUsed = true;
  Frames(1);
  Put("rope", 0);
  Seconds(1.1f);
  ASSERT_EQ(birds[2]->lastState, "Stand") << "rope's bird stands on the wrong place";
  EXPECT_FALSE(puzzle->SolveByTool()) << "bird 0's seed is not in the bar";
  EXPECT_EQ(slots[0]->GetCurrentItem(), "rope") << "a refusal moves nothing";
  Give(seeds[0]);
  EXPECT_TRUE(puzzle->SolveByTool()) << "the rope in the wrong place counts: it goes back to the bar first";
  for (auto& s : seeds) EXPECT_FALSE(Holds(s)) << s << " spent";
  EXPECT_TRUE(birds[2]->_isMoving) << "sent away first";
  Seconds(3);
  EXPECT_TRUE(box.puzzleable->_hasSolved);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(slots[i]->GetCurrentItem(), seeds[i]);
    EXPECT_EQ(birds[i]->lastState, "Eat") << "bird " << i;
    ExpectNear(Pos(i), Stand(i, i), "each bird on its own place");
  }
  EXPECT_FALSE(puzzle->SolveByTool()) << "once solved";
}

TEST_F(BirdsTest, RestoredSeedsPutTheBirdsStraightOnTheirPlaces) {
  Build({"key", "rope", "nothing"});
  Frames(1);
  ExpectNear(Pos(0), Stand(0, 0), "bird 0 restored on its place");
  EXPECT_EQ(birds[0]->lastState, "Eat");
  EXPECT_FALSE(birds[0]->_isMoving);
  ExpectNear(Pos(2), Stand(2, 1), "bird 2 restored on place 1");
  EXPECT_EQ(birds[2]->lastState, "Stand");
  ExpectNear(Pos(1), Away(1), "bird 1 has no seed out");
}

TEST_F(BirdsTest, AMissingBirdOrABadNumberNeverCrashes) {
  Build();
  birds[2]->_index = 7;
  puzzle->_bird.pop_back();  // rope's bird is gone, the rope is still bird 2's seed
  for (auto& s : seeds) Give(s);
  Frames(1);
  Put("rope", 0);
  EXPECT_EQ(slots[0]->GetCurrentItem(), "rope");
  birds[2]->Fly(1);  // no table row for bird 7
  EXPECT_FALSE(birds[2]->_isMoving);
  Seconds(1);
}

}  // namespace

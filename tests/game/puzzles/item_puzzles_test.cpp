// Item slots (placing, taking back, what the listener hears, the solution after its delay,
// restoring from the saved item) and the close-up that plays its animation once items are used.
#include <gtest/gtest.h>

#include "game/puzzles/item_slots.h"
#include "game/puzzles/puzzle_fixture.h"
#include "game/puzzles/require_with_anim.h"
#include "game/scene/structural_composites.h"

#include <tuple>

using namespace platform;
using puzzle_testing::PuzzleBox;

namespace {

// Holds one DidPlaceRequirePickable call. The defaulted equality lets a test compare a whole list
// of calls, so a missing, extra or reordered call fails it as surely as a wrong field does.
struct Report {
  int index;
  std::string cur, prev;
  PlacementType type;
  bool correct;
  bool operator==(const Report&) const = default;
};

// Stands in for the puzzle as the container's listener. Placements are noted and then handed to
// the base class, so the solving logic runs as usual; InitialItem is noted and goes no further.
class RecordingSlotsPuzzle : public ToggleRequirePickablePuzzle {
 public:
  std::vector<Report> reports;
  std::vector<std::pair<int, std::string>> initial;
  void InitialItem(int index, const std::string& item) override { initial.emplace_back(index, item); }
  void DidPlaceRequirePickable(int index, const std::string& cur, const std::string& prev, PlacementType type,
                               bool correct) override {
    reports.push_back({index, cur, prev, type, correct});
    ToggleRequirePickablePuzzle::DidPlaceRequirePickable(index, cur, prev, type, correct);
  }
};

struct SlotSetup {
  std::vector<std::string> accepted;
  std::string correct;
  bool withPlacedSprite = false;
  std::string saved;  // the item the slot's saved record holds
};

class ItemSlotTest : public puzzle_testing::PlayFixture {
 protected:
  // Builds one child slot per setup and wires container, logic and puzzle to each other. The
  // position in setups is the index the listener reports, because slots are appended in that
  // order. The raw pointers kept in the fixture stay good after AdoptChild, which moves the owning
  // pointer and not the object.
  PuzzleBox Slots(const std::vector<SlotSetup>& setups, bool unpickableOnSolved = false) {
    // Has to exist before MakePuzzle runs the lambda, which copies it into the slots that ask for
    // a placed sprite. Its 80x20 size differs from the 50x50 picture, so a size check tells which
    // of the two looks a slot shows.
    placed = puzzle_testing::MakeSprite("key_placed", 80, 20);
    return MakePuzzle("Slots", [&](GameObject& g, PuzzleBox& b) {
      container = g.AddComponent<ToggleRequirePickableContainer>();
      auto* logic = g.AddComponent<ToggleRequirePickableLogic>();
      puzzle = g.AddComponent<RecordingSlotsPuzzle>();
      puzzle->_puzzleable = b.puzzleable;
      puzzle->_toggleRequireContainer = container;
      puzzle->_toggleLogicObject = logic;
      // One second is longer than the 0.55 s that TapSlot spends, so right after the last correct
      // tap the solution is still pending, and a further Seconds(1) brings it to 1.55 s, past the
      // delay.
      puzzle->_placedCorrectlyDelay = 1;
      container->_toggleListener = puzzle;
      slots.clear();
      for (size_t i = 0; i < setups.size(); ++i) {
        auto obj = GameObject::CreateDetached("Slot" + std::to_string(i));
        auto* slot = obj->AddComponent<ToggleRequirePickable>();
        slot->_requireInventoryNames = setups[i].accepted;
        if (setups[i].withPlacedSprite) slot->_onPlacedSprites = {placed};
        slot->_correctItem = setups[i].correct;
        slot->_unpickableOnSolved = unpickableOnSolved;
        // The saved record is filled in before the first frame, so the slot finds it when it
        // starts. The same component is listed in the box's container and referenced by the slot.
        auto* saver = obj->AddComponent<RequirePickable>();
        saver->_currentItem = setups[i].saved;
        b.container->_components.emplace_back(saver);
        slot->_requirePickable = saver;
        auto picture = GameObject::CreateDetached("Picture");
        picture->rect().sizeDelta = {50, 50};
        slot->_image = picture->AddComponent<Image>();
        auto glow = GameObject::CreateDetached("Glow");
        // Starts hidden, so a glow seen later was switched on by the slot itself.
        glow->SetActive(false);
        slot->_glow = glow->AddComponent<Image>();
        obj->AdoptChild(std::move(picture));
        obj->AdoptChild(std::move(glow));
        // The container's slots and the logic's required names grow in the same loop, so one index
        // means the same slot in both lists.
        container->_toggleRequirePickables.emplace_back(slot);
        logic->_requiredInventoryNames.push_back(setups[i].correct);
        slots.push_back(slot);
        g.AdoptChild(std::move(obj));
      }
    });
  }
  void TapSlot(int i) {
    slots[i]->OnTap();
    Seconds(0.55f);  // past the picture's fade
  }

  SpriteRef placed;
  ToggleRequirePickableContainer* container = nullptr;
  RecordingSlotsPuzzle* puzzle = nullptr;
  std::vector<ToggleRequirePickable*> slots;
};

TEST(PlacementTypeTest, ComparesThePreviousAndTheCurrentItem) {
  // Filling an empty slot is PUT and emptying a full one is PICK. Where both sides are empty or
  // both are filled the answer is EMPTY, so swapping key for coin counts as neither placing nor
  // taking.
  struct Case {
    const char* prev;
    const char* cur;
    PlacementType type;
  } cases[] = {{"", "key", PlacementType::PUT}, {"key", "", PlacementType::PICK},
               {"", "", PlacementType::EMPTY}, {"key", "coin", PlacementType::EMPTY}};
  for (auto& c : cases)
    EXPECT_EQ(ToggleRequirePickableContainer::GetPlacementType(c.prev, c.cur), c.type) << c.prev << "->" << c.cur;
}

TEST_F(ItemSlotTest, PlacingTakingBackAndRefusingItemsAsTheListenerHearsThem) {
  // Slot 0 accepts coin as well as key, but key alone is correct, which allows a placement that is
  // accepted and still wrong. Slot 1 has an empty correct item, so it counts as correct while
  // nothing lies in it.
  Slots({{{"key", "coin"}, "key"}, {{"rope"}, ""}});
  for (const char* item : {"key", "coin", "gem"}) Give(item);
  Frames(1);
  // Every slot announces its starting item once in the first frame, an empty slot with an empty
  // string.
  EXPECT_EQ(puzzle->initial, (std::vector<std::pair<int, std::string>>{{0, ""}, {1, ""}}));

  TapSlot(1);  // nothing selected, empty slot
  TapSlot(0);
  Select("gem");
  TapSlot(0);  // not accepted
  EXPECT_TRUE(Holds("gem")) << "an unaccepted item stays in the inventory";
  Select("coin");
  TapSlot(0);
  EXPECT_FALSE(Holds("coin"));
  auto* picture = slots[0]->_image.get();
  EXPECT_TRUE(picture->enabled());
  EXPECT_EQ(picture->sprite, SpriteCollection::Instance->GetSprite("coin"));
  EXPECT_EQ(picture->rectTransform().size(), (Vec2{50, 50})) << "the inventory picture keeps the slot's size";
  EXPECT_FALSE(slots[0]->_glow->gameObject()->activeSelf()) << "coin is not the correct item";

  // Hidden first, so that the bar being visible after the tap can come from the returned item
  // alone.
  inventory->SetVisible(false, true);
  TapSlot(0);
  EXPECT_TRUE(Holds("coin")) << "taken back";
  EXPECT_TRUE(inventory->isVisible) << "as a new entry: the bar shows itself";
  EXPECT_FALSE(picture->enabled()) << "hidden once faded out";
  EXPECT_EQ(slots[0]->_requirePickable->_currentItem, "");

  // Five taps give five reports, including those that change nothing. Slot 1 is correct while
  // empty, hence true in the first. The refused gem leaves both names empty, like a tap with
  // nothing selected. Coin then goes in and out again, and neither state matches key, so both are
  // false.
  std::vector<Report> want = {{1, "", "", PlacementType::EMPTY, true},
                              {0, "", "", PlacementType::EMPTY, false},
                              {0, "", "", PlacementType::EMPTY, false},
                              {0, "coin", "", PlacementType::PUT, false},
                              {0, "", "coin", PlacementType::PICK, false}};
  EXPECT_EQ(puzzle->reports, want);
}

TEST_F(ItemSlotTest, AllSlotsRightSolveAfterTheDelayUnlessAnItemIsTakenBackMeanwhile) {
  // Slot 0 has its own placed sprite and slot 1 has none, so the key shows as the 80x20 picture.
  auto box = Slots({{{"key"}, "key", true}, {{"gem"}, "gem"}});
  for (const char* item : {"key", "gem"}) Give(item);
  Frames(1);
  Select("key");
  TapSlot(0);
  EXPECT_TRUE(slots[0]->_glow->gameObject()->activeSelf()) << "the correct item glows";
  EXPECT_EQ(slots[0]->_image->sprite, placed);
  EXPECT_EQ(slots[0]->_image->rectTransform().size(), (Vec2{80, 20})) << "a placed picture shows at its own size";
  Select("gem");
  TapSlot(1);
  EXPECT_FALSE(box.puzzleable->_hasSolved) << "the solution waits for its delay";
  // The gem leaves 0.55 s after it was placed. When the delay ends at 1 s, during this tap's own
  // wait, slot 1 is empty and the puzzle stays open.
  TapSlot(1);  // the gem back out before the delay ends
  Seconds(1);
  EXPECT_FALSE(box.puzzleable->_hasSolved) << "checked again when the delay ends";

  // Placing the gem again starts a new delay; the earlier one that came to nothing must not block
  // it.
  Select("gem");
  TapSlot(1);
  Seconds(1);
  EXPECT_TRUE(box.puzzleable->_hasSolved);
  EXPECT_TRUE(box.container->_isInvalid);
  // Exactly one solved event, although the complete state was reached twice.
  EXPECT_EQ(box.recorder->Count(ComponentEvent::PUZZLE_SOLVED), 1);
  EXPECT_GE(box.recorder->Count(ComponentEvent::SET_CURRENT_ITEM_REQUIRED_PICKABLE), 2) << "each correct placement";
  EXPECT_FALSE(container->_canToggleChildren);
  TapSlot(0);
  EXPECT_EQ(slots[0]->GetCurrentItem(), "key") << "taps are ignored once solved";
}

TEST_F(ItemSlotTest, UnpickableOnSolvedKeepsTheCorrectItem) {
  Slots({{{"key", "coin"}, "key"}, {{"gem"}, "gem"}}, true);
  for (const char* item : {"key", "coin"}) Give(item);
  Frames(1);
  // The wrong coin goes in and out first: the flag must hold back the correct item and leave other
  // items free to be taken.
  Select("coin");
  TapSlot(0);
  TapSlot(0);
  EXPECT_TRUE(Holds("coin")) << "a wrong item still comes back";
  Select("key");
  TapSlot(0);
  TapSlot(0);
  EXPECT_EQ(slots[0]->GetCurrentItem(), "key");
  EXPECT_FALSE(Holds("key"));
  // The refused tap is still reported. Previous and current item are both key, which makes the
  // type EMPTY, and the slot remains correct.
  EXPECT_EQ(puzzle->reports.back(), (Report{0, "key", "key", PlacementType::EMPTY, true}));
}

TEST_F(ItemSlotTest, ASlotRebuildsItsStateFromTheSavedItem) {
  // No item is given or selected here, so what the slots show can come from the saved names alone:
  // key is in slot 0's accepted list, nonsense is not in slot 1's.
  Slots({{{"key"}, "key", true, "key"}, {{"gem"}, "gem", false, "nonsense"}});
  Frames(1);
  EXPECT_EQ(slots[0]->GetCurrentItem(), "key");
  EXPECT_TRUE(slots[0]->_image->enabled());
  EXPECT_EQ(slots[0]->_image->sprite, placed);
  EXPECT_TRUE(slots[0]->_glow->gameObject()->activeSelf());
  EXPECT_EQ(slots[1]->GetCurrentItem(), "") << "a saved item the slot does not accept is dropped";
  // The listener hears the item after the accepted check, so slot 1 announces an empty string and
  // not the saved text.
  EXPECT_EQ(puzzle->initial, (std::vector<std::pair<int, std::string>>{{0, "key"}, {1, ""}}));
}

// ---- animation after items ------------------------------------------------------------------

class RequireWithAnimTest : public puzzle_testing::PlayFixture {
 protected:
  // Builds a puzzle with a child figure that carries the animator. Without an item the list of
  // requirements stays empty and the animation may start at once; with one, the requirement is
  // listed both in the box's container and in the puzzle. Calling it again points puzzle and
  // animator at the new objects.
  PuzzleBox Build(bool needsItem) {
    // Written first, so that the path given to SetController, which leaves out the extension,
    // leads to a file.
    WriteResource("Anims/Play.json", puzzle_testing::kPlayController);
    return MakePuzzle("Anim", [&](GameObject& g, PuzzleBox& b) {
      puzzle = g.AddComponent<PuzzleRequireWithAnim>();
      auto figure = GameObject::CreateDetached("Figure");
      animator = figure->AddComponent<Animator>();
      animator->SetController("Anims/Play");
      puzzle->_animator = animator;
      puzzle->_puzzleable = b.puzzleable;
      if (needsItem) {
        require = g.AddComponent<RequireInventory>();
        b.container->_components.emplace_back(require);
        puzzle->_requireInventories.emplace_back(require);
      }
      g.AdoptChild(std::move(figure));
    });
  }
  PuzzleRequireWithAnim* puzzle = nullptr;
  Animator* animator = nullptr;
  RequireInventory* require = nullptr;
};

TEST_F(RequireWithAnimTest, WithoutItemsItStartsOnItsFirstFrameAndSolvesAtTheEnd) {
  auto box = Build(false);
  Frames(1);
  EXPECT_TRUE(animator->enabled());
  EXPECT_TRUE(puzzle->_isPlayingAnim);
  EXPECT_EQ(ctl->GetGameState(), GameState::SHOWING_ANIMATION);
  // The animation is still running at 0.3 s and over by 0.7 s, so these two waits enclose its end.
  Seconds(0.3f);
  EXPECT_FALSE(box.puzzleable->_hasSolved);
  Seconds(0.4f);
  EXPECT_TRUE(box.puzzleable->_hasSolved);
  EXPECT_TRUE(box.container->_isInvalid);
  EXPECT_EQ(box.recorder->Count(ComponentEvent::PUZZLE_SOLVED), 1);
  EXPECT_EQ(ctl->GetGameState(), GameState::PLAY);
  // More time after the end shows that the finished animation does not report the solution a
  // second time.
  Seconds(0.5f);
  EXPECT_EQ(box.recorder->Count(ComponentEvent::PUZZLE_SOLVED), 1);
}

TEST_F(RequireWithAnimTest, ItWaitsForTheItemAndASolvedPuzzleNeverPlays) {
  auto box = Build(true);
  Seconds(0.5f);
  EXPECT_FALSE(animator->enabled()) << "switched off until the item is used";
  EXPECT_EQ(ctl->GetGameState(), GameState::PLAY);
  // The flag is set directly, with no call or event alongside it, so the puzzle has to notice the
  // change by itself in a later frame.
  require->_hasInventoryUsed = true;
  Seconds(0.7f);
  EXPECT_TRUE(box.puzzleable->_hasSolved);

  auto again = Build(false);
  // Set before the second puzzle has had a frame, so its start already finds it solved.
  again.puzzleable->_hasSolved = true;  // restored as solved
  Seconds(1);
  EXPECT_FALSE(puzzle->_isPlayingAnim);
  EXPECT_EQ(again.recorder->Count(ComponentEvent::PUZZLE_SOLVED), 0);
}


// Two sockets, each its own container with the tap entry a player uses: the key goes in the left,
// the gem in the right.
class RequireWithAnimToolTest : public RequireWithAnimTest {
 protected:
  // Each socket has its own recorder, so events meant for one socket can be told from those of the
  // other and from the box's.
  struct Socket {
    RequireInventory* require = nullptr;
    puzzle_testing::Recorder* heard = nullptr;
  };
  PuzzleBox BuildSockets() {
    WriteResource("Anims/Play.json", puzzle_testing::kPlayController);
    return MakePuzzle("Lock", [&](GameObject& g, PuzzleBox& b) {
      puzzle = g.AddComponent<PuzzleRequireWithAnim>();
      animator = g.AddComponent<Animator>();
      animator->SetController("Anims/Play");
      puzzle->_animator = animator;
      puzzle->_puzzleable = b.puzzleable;
      // The tuples carry pointers to the members left and right, so the loop fills the fixture's
      // own sockets. Key is listed first, which puts its requirement first in the puzzle.
      for (auto [name, item, socket] : {std::tuple{"L", "key", &left}, std::tuple{"R", "gem", &right}}) {
        auto obj = GameObject::CreateDetached(name);
        auto* c = obj->AddComponent<SaveableContainerObject>();
        c->_containerType = ContainerType::REQUIRE_INVENTORY;
        c->_uniqueName = std::string("Lock_") + name;
        auto* click = obj->AddComponent<Clickable>();
        socket->require = obj->AddComponent<RequireInventory>();
        socket->require->_requiredInventoryName = item;
        socket->heard = obj->AddComponent<puzzle_testing::Recorder>();
        // The recorder is listed beside the requirement, so it hears what is sent through this
        // socket's container.
        c->_components = {click, socket->require, socket->heard};
        puzzle->_requireInventories.emplace_back(socket->require);
        g.AdoptChild(std::move(obj));
      }
    });
  }
  Socket left, right;
};

TEST_F(RequireWithAnimToolTest, TheToolSolveUsesTheItemsFromTheBarAndRefusesWithoutMovingWhileOneIsMissing) {
  auto box = BuildSockets();
  Frames(1);
  Give("gem");
  EXPECT_FALSE(puzzle->SolveByTool()) << "the key is not in the bar";
  // Longer than the animation takes, so a puzzle still unsolved afterwards shows that the refusal
  // did not start it.
  Seconds(1);
  EXPECT_TRUE(Holds("gem")) << "nothing spent on a refusal, not even the item the bar has";
  EXPECT_FALSE(right.require->_hasInventoryUsed);
  EXPECT_TRUE(right.heard->events.empty());
  EXPECT_FALSE(box.puzzleable->_hasSolved);

  Give("key");
  ASSERT_TRUE(puzzle->SolveByTool());
  EXPECT_FALSE(Holds("key"));
  EXPECT_FALSE(Holds("gem"));
  for (Socket* s : {&left, &right}) {
    EXPECT_TRUE(s->require->_hasInventoryUsed);
    EXPECT_EQ(s->heard->Count(ComponentEvent::CORRECT_REQUIRE_INVENTORY), 1) << "told as a player's use is";
    EXPECT_EQ(s->heard->Count(ComponentEvent::WRONG_REQUIRE_INVENTORY), 0);
  }
  // The tool must not leave a spent item selected in the bar.
  EXPECT_EQ(inventory->GetSelectedInventory(), nullptr);
  // SolveByTool uses up the items and leaves the solving to the animation, so the solution needs
  // this wait.
  Seconds(0.7f);
  EXPECT_TRUE(box.puzzleable->_hasSolved) << "the animation played by the normal rules";
  EXPECT_FALSE(puzzle->SolveByTool()) << "already solved";
}

TEST_F(RequireWithAnimToolTest, AnItemThePlayerAlreadyUsedIsNotAskedForAgain) {
  auto box = BuildSockets();
  Frames(1);
  Give("key");
  Select("key");
  GameObject* l = box.root->Find("L");
  ASSERT_NE(l, nullptr);
  // Uses the key by the route of a player's click, with the item selected beforehand.
  l->GetComponent<Clickable>()->OnClick();
  ASSERT_TRUE(left.require->_hasInventoryUsed);
  EXPECT_FALSE(puzzle->SolveByTool()) << "the gem is still missing";
  EXPECT_TRUE(left.require->_hasInventoryUsed);
  Give("gem");
  ASSERT_TRUE(puzzle->SolveByTool());
  EXPECT_FALSE(Holds("gem"));
  // Still one event after two tool calls, one refused and one accepted: the socket already filled
  // by the player was passed over.
  EXPECT_EQ(left.heard->Count(ComponentEvent::CORRECT_REQUIRE_INVENTORY), 1);
  Seconds(0.7f);
  EXPECT_TRUE(box.puzzleable->_hasSolved);
}

}  // namespace

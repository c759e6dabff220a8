// Close-ups built from templates by the puzzle subscene: every listener hears the subscene's
// showing and hiding, a swap arrangement is solved with taps and its container is not built again
// after a reload, and an item slot shows its partly solved state again from its saved composite.
#include <gtest/gtest.h>

#include "game/flow/subscenes.h"
#include "game/puzzles/item_slots.h"
#include "game/puzzles/puzzle_fixture.h"
#include "game/puzzles/selection_puzzles.h"
#include "platform/motion/animator.h"
#include "support/gameplay_rig.h"

using namespace platform;

namespace {

// Runs close-ups from saved scene record to built object and back. The fixture writes scene data
// and JSON templates to files, loads them, and lets the puzzle subscene build one container per
// record. Tests then open a close-up, tap its pieces or slots, go back, and reload from what was
// saved. Solved close-ups become invalid and are not built again, while a partly solved one
// returns with its state. Probes inside two of the templates append to this shared list, which
// shows who heard the subscene's callbacks and in what order.
std::vector<std::string> g_calls;

// Writes down each view callback as the owner's name and a suffix, such as "Tiles:show". It goes
// through a global list because the templates create the probes, so the tests hold no pointer to
// them.
class Probe : public Component, public IViewListener {
 public:
  void OnShow() override { g_calls.push_back(Owner() + ":show"); }
  void WillHide() override { g_calls.push_back(Owner() + ":will"); }
  void OnHide() override { g_calls.push_back(Owner() + ":hide"); }

 private:
  std::string Owner() const { return gameObject()->name(); }
};
// Registers the name that the templates use as "type"; without it they could not create a probe.
PLATFORM_REGISTER_TYPE(Probe, "CloseUpTestProbe");

// Piece A stands on the left with tag 2 and piece B on the right with tag 1, while the answer from
// left to right is 1, 2. A single swap therefore solves it.
const char* kTiles = R"({"name": "Tiles", "components": [
  {"type": "SaveableContainerObject", "_containerType": "PUZZLE", "_components": [{"ref": ".", "component": "Puzzleable"}]},
  {"type": "Puzzleable"},
  {"type": "ArrangePuzzle", "_uiSelection": {"ref": "Board", "component": "UISelection"},
   "_puzzleable": {"ref": ".", "component": "Puzzleable"}},
  {"type": "SwappablePuzzleLogic", "_correctViewTag": ["1", "2"]},
  {"type": "CloseUpTestProbe"}],
 "children": [{"name": "Board", "components": [{"type": "UISelection",
     "UIChildren": [{"ref": "Board/A", "component": "UIView"}, {"ref": "Board/B", "component": "UIView"}]}],
   "children": [
     {"name": "A", "rect": {"pos": [-50, 0]}, "components": [{"type": "UIView", "_viewTag": "2"}, {"type": "PuzzlePieceTap"}]},
     {"name": "B", "rect": {"pos": [50, 0]}, "components": [{"type": "UIView", "_viewTag": "1"}, {"type": "PuzzlePieceTap"}]}]}]})";

// Two slots, one for the key and one for the gem, each with its own saved RequirePickable. Both
// pictures start disabled, so an enabled one shows that its slot was filled or restored.
const char* kAltar = R"({"name": "Altar", "components": [
  {"type": "SaveableContainerObject", "_containerType": "PUZZLE",
   "_components": [{"ref": ".", "component": "Puzzleable"}, {"ref": "Left", "component": "RequirePickable"},
                   {"ref": "Right", "component": "RequirePickable"}]},
  {"type": "Puzzleable"},
  {"type": "ToggleRequirePickableContainer",
   "_toggleRequirePickables": [{"ref": "Left", "component": "ToggleRequirePickable"},
                               {"ref": "Right", "component": "ToggleRequirePickable"}],
   "_toggleListener": {"ref": ".", "component": "ToggleRequirePickablePuzzle"}},
  {"type": "ToggleRequirePickableLogic", "_requiredInventoryNames": ["key", "gem"]},
  {"type": "ToggleRequirePickablePuzzle", "_puzzleable": {"ref": ".", "component": "Puzzleable"},
   "_toggleRequireContainer": {"ref": ".", "component": "ToggleRequirePickableContainer"},
   "_toggleLogicObject": {"ref": ".", "component": "ToggleRequirePickableLogic"}},
  {"type": "CloseUpTestProbe"}],
 "children": [
   {"name": "Left", "components": [{"type": "RequirePickable"},
     {"type": "ToggleRequirePickable", "_requireInventoryNames": ["key"], "_correctItem": "key",
      "_requirePickable": {"ref": "Left", "component": "RequirePickable"}, "_image": {"ref": "Left/Pic", "component": "Image"}}],
    "children": [{"name": "Pic", "components": [{"type": "Image", "enabled": false}]}]},
   {"name": "Right", "components": [{"type": "RequirePickable"},
     {"type": "ToggleRequirePickable", "_requireInventoryNames": ["gem"], "_correctItem": "gem",
      "_requirePickable": {"ref": "Right", "component": "RequirePickable"}, "_image": {"ref": "Right/Pic", "component": "Image"}}],
    "children": [{"name": "Pic", "components": [{"type": "Image", "enabled": false}]}]}]})";

// Plays by itself when opened, counts as solved at its end and hands over a note.
const char* kAuto = R"({"name": "Auto", "components": [
  {"type": "SaveableContainerObject", "_containerType": "PUZZLE", "_components": [{"ref": ".", "component": "Puzzleable"}]},
  {"type": "Puzzleable"},
  {"type": "Animator", "controller": "Anims/Play"},
  {"type": "AutomateAnim", "_animator": {"ref": ".", "component": "Animator"},
   "_puzzleable": {"ref": ".", "component": "Puzzleable"}, "_backToGameSceneOnSolved": true,
   "_receiveEntryObjects": [{"ref": ".", "component": "AutoReceiveSolution"}]},
  {"type": "AutoReceiveSolution", "_noteSolution": "HARP"}]})";

class CloseUpTest : public puzzle_testing::PlayFixture {
 protected:
  // Order matters here. The scene record, templates and animations are written before LoadAll, and
  // both subscenes are handed to the controller before LoadScene, because the containers end up in
  // the puzzle subscene. That subscene starts inactive, with the game view showing.
  CloseUpTest() {
    // The list outlives each test, so calls left by an earlier one would spoil the comparisons.
    g_calls.clear();
    SceneDataPersister scene;
    scene.SceneName = "Scene1";
    // `_prefabName` matches the template's file name under Puzzles, while `_uniqueName` identifies
    // the record in the scene.
    scene.AddNewSaveables(Filled<SaveableContainerXmlData>([](auto& r) {
      r._uniqueName = "Tiles_in_Scene1";
      r._prefabName = "Tiles";
      r._containerType = ContainerType::PUZZLE;
    }));
    scene.AddNewSaveables(Filled<SaveableContainerXmlData>([](auto& r) {
      r._uniqueName = "Altar_in_Scene1";
      r._prefabName = "Altar";
      r._containerType = ContainerType::PUZZLE;
    }));
    scene.AddNewSaveables(Filled<SaveableContainerXmlData>([](auto& r) {
      r._uniqueName = "Auto_in_Scene1";
      r._prefabName = "Auto";
      r._containerType = ContainerType::PUZZLE;
    }));
    WriteResource("XmlData/Scene1.xml", XMLDataSerializer::Write(scene));
    WriteResource("Puzzles/Tiles.json", kTiles);
    WriteResource("Puzzles/Altar.json", kAltar);
    WriteResource("Anims/Panel.json", gameplay_rig::kSubsceneAnimator);
    WriteResource("Puzzles/Auto.json", kAuto);
    WriteResource("Anims/Play.json", puzzle_testing::kPlayController);
    GameData::Instance->LoadAll();

    auto* root = ctl->gameObject();
    auto* gameObj = GameObject::Create("Game", root);
    gameObj->AddComponent<CanvasGroup>();
    game = gameObj->AddComponent<Subscene>();
    game->subsceneName = SubsceneName::Gameplay_Game;
    auto* puzzleObj = GameObject::Create("Puzzle", root);
    puzzleObj->AddComponent<CanvasGroup>();
    puzzle = puzzleObj->AddComponent<PuzzleSubscene>();
    puzzle->subsceneName = SubsceneName::Gameplay_Puzzle;
    auto* anim = puzzleObj->AddComponent<Animator>();
    anim->SetController("Anims/Panel");
    puzzle->animator = anim;
    puzzleObj->SetActive(false);
    ctl->SubsceneRefs = {Ref<Subscene>(game), Ref<Subscene>(puzzle)};
    ctl->AddSubsceneByName();
    ctl->ShowView(game);
    ctl->LoadScene("Scene1", true);
    Frames(1);
  }
  // The key is the short name, "Tiles", and not the record's "Tiles_in_Scene1". Gives null for a
  // close-up that was not built, which the reload tests rely on.
  SaveableContainerObject* Container(const std::string& name) {
    auto it = puzzle->puzzleContainers.find(name);
    return it == puzzle->puzzleContainers.end() ? nullptr : it->second.get();
  }
  void Open(const std::string& name) {
    puzzle->ShowPuzzleContainer(name);
    Seconds(0.3f);
  }
  // The 0.6 s let the hiding finish; before that, OnHide may not have come yet and the subscene
  // may still be active.
  void Back() {
    puzzle->OnBackPuzzle();
    Seconds(0.6f);
  }
  // A full round trip: state goes to the files, the game data is read back from them and the scene
  // is built from that. Containers are replaced, so pointers into a close-up taken before this
  // call must be fetched again.
  void Reload() {
    ctl->SaveAll("Scene1");
    GameData::Instance->LoadAll();  // from the files just written
    ctl->LoadScene("Scene1", false);
    Frames(1);
  }
  // Does not check for a missing container, so call it only while Tiles exists. AltarSlot has the
  // same condition.
  void TapPiece(const std::string& name) {
    Container("Tiles")->gameObject()->Find("Board/" + name)->GetComponent<PuzzlePieceTap>()->OnTap();
  }
  ToggleRequirePickable* AltarSlot(const std::string& name) {
    return Container("Altar")->gameObject()->Find(name)->GetComponent<ToggleRequirePickable>();
  }

  Subscene* game = nullptr;
  PuzzleSubscene* puzzle = nullptr;
};

TEST_F(CloseUpTest, EveryListenerHearsTheSubsceneAndASolvedArrangementIsGoneAfterAReload) {
  ASSERT_NE(Container("Tiles"), nullptr);
  ASSERT_NE(Container("Altar"), nullptr);
  // Loading builds a close-up but leaves it hidden until it is opened.
  EXPECT_FALSE(Container("Tiles")->gameObject()->activeSelf());

  Open("Tiles");
  // An exact match, so it also shows that loading the scene and showing the game view called no
  // probe. The Auto close-up has no probe and so does not appear.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"Tiles:show", "Altar:show"})) << "open and closed close-ups alike";
  // The first tap picks A and the second swaps it with B, which gives the order 1, 2.
  TapPiece("A");
  TapPiece("B");
  EXPECT_TRUE(Container("Tiles")->_isInvalid);
  EXPECT_TRUE(Container("Tiles")->GetComponent<Puzzleable>()->_hasSolved);
  // Drops the show calls so that the next comparison covers the way back alone.
  g_calls.clear();
  Back();
  // Every probe hears WillHide before any hears OnHide; the calls are not paired for each
  // close-up.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"Tiles:will", "Altar:will", "Tiles:hide", "Altar:hide"}));
  EXPECT_FALSE(puzzle->gameObject()->activeSelf());

  Reload();
  EXPECT_EQ(Container("Tiles"), nullptr) << "an invalid close-up is not built again";
  ASSERT_NE(Container("Altar"), nullptr);
  // Asking for a close-up that no longer exists must leave the player in the game view instead of
  // opening an empty panel.
  puzzle->ShowPuzzleContainer("Tiles");
  EXPECT_EQ(ctl->curActiveView.get(), game);
}

TEST_F(CloseUpTest, APartlySolvedItemSlotShowsItsStateAgainFromItsSavedComposite) {
  Give("key");
  Open("Altar");
  Select("key");
  // Fills one of the two slots, which is enough to change the saved state but not to solve the
  // altar.
  AltarSlot("Left")->OnTap();
  Seconds(0.6f);
  EXPECT_FALSE(Holds("key"));
  Back();

  EXPECT_EQ(AltarSlot("Left")->_requirePickable->_currentItem, "key");
  // Composites on a close-up's inner objects are matched to their records only once the
  // container has linked them, which happens when it wakes: build it under an active subscene.
  puzzle->gameObject()->SetActive(true);
  Reload();
  puzzle->gameObject()->SetActive(false);
  ASSERT_NE(Container("Altar"), nullptr);
  Open("Altar");
  // Fetched after the reload, because the slot used earlier belonged to the old container.
  auto* left = AltarSlot("Left");
  EXPECT_EQ(left->GetCurrentItem(), "key");
  // The template has this picture disabled, so it was the restored item that switched it on.
  EXPECT_TRUE(left->_image->enabled());
  EXPECT_EQ(AltarSlot("Right")->GetCurrentItem(), "");
  EXPECT_FALSE(Container("Altar")->GetComponent<Puzzleable>()->_hasSolved);

  // The key is not given again. Solving with the gem alone means that the restored key counts
  // towards the answer.
  Give("gem");
  Select("gem");
  AltarSlot("Right")->OnTap();
  Seconds(0.1f);
  EXPECT_TRUE(Container("Altar")->_isInvalid) << "solved with the restored item";
}

TEST_F(CloseUpTest, AnAutomaticCloseUpPlaysOnOpeningThenReturnsToTheGameWithItsNote) {
  // Open waits 0.3 s, which falls within the animation, so the game is still in its animation
  // state here.
  Open("Auto");
  EXPECT_EQ(ctl->GetGameState(), GameState::SHOWING_ANIMATION);
  EXPECT_EQ(ctl->curActiveView.get(), puzzle);
  // Takes the total to 0.6 s, past the animation's end. The game view is then current again,
  // though the panel needs the further wait below to finish hiding.
  Seconds(0.3f);
  EXPECT_TRUE(Container("Auto")->_isInvalid);
  EXPECT_EQ(ctl->GetGameState(), GameState::PLAY);
  EXPECT_EQ(ctl->curActiveView.get(), game);
  EXPECT_TRUE(ctl->DoesNoteExist(EntryName::HARP));
  Seconds(0.6f);
  EXPECT_FALSE(puzzle->gameObject()->activeSelf());
  Reload();
  EXPECT_EQ(Container("Auto"), nullptr) << "it plays only once";
  // Exactly one note after the reload: it was saved, and it was not handed over a second time.
  EXPECT_EQ(GameData::Instance->GetPlayerData()._notes.size(), 1u);
}

}  // namespace

/*
 * Builds a scene in which close-ups can be played without the real game content. The constructor
 * creates the data store and sprites first, then a gameplay root wired in full before it goes
 * live, and sets PLAY one frame later. Tests then call MakePuzzle, whose callback adds controllers
 * and pieces to a detached container that joins the scene afterwards, so references set there are
 * in place before the first frame. The scene owns the finished trees, and the raw pointers kept
 * here only look into them. Tests move time on with Frames or Seconds and read the results from
 * the Puzzleable and the Recorder.
 */
#pragma once
// A small play setting for close-up tests: the game data store, sprites, a gameplay controller in
// play with an inventory bar, and puzzle containers built in code whose composites record the
// events their tree hears.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/flow/gameplay_controller.h"
#include "game/inventory/inventory.h"
#include "game/persistence/game_data.h"
#include "game/scene/interaction/interaction_composites.h"
#include "platform/core/resources.h"
#include "support/test_support.h"

namespace puzzle_testing {

// Notes every event its own container delivers to it.
class Recorder : public Composite {
 public:
  // Kept in order of arrival and never cleared here, so a count covers the whole life of the
  // container.
  std::vector<ComponentEvent> events;
  void ReceiveEvent(ComponentEvent ev, IContainerObject* sender) override {
    if (IsParentContainer(sender)) events.push_back(ev);
  }
  const std::type_info* RecordType() const override { return nullptr; }
  int Count(ComponentEvent ev) const { return static_cast<int>(std::count(events.begin(), events.end(), ev)); }
};

inline platform::SpriteRef MakeSprite(const std::string& name, int w, int h) {
  auto s = std::make_shared<platform::Sprite>();
  // Four bytes for each pixel, all 255, make an opaque white image: 40 x 40 needs 6400 bytes. The
  // cast makes the product run in size_t and not in int.
  s->texture = platform::Texture::FromPixels(w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 255));
  s->rect = {0, 0, static_cast<float>(w), static_cast<float>(h)};
  s->name = name;
  return s;
}

// A live puzzle container: the container, its Puzzleable and a Recorder, plus room for more.
struct PuzzleBox {
  // These pointers own nothing. They stay valid while the tree is in the scene and must not be
  // used once it has been cleared.
  platform::GameObject* root = nullptr;
  SaveableContainerObject* container = nullptr;
  Puzzleable* puzzleable = nullptr;
  Recorder* recorder = nullptr;
};

// Base of the close-up tests. The constructor leaves the game in PLAY with an inventory bar ready,
// and derived fixtures add builders on top of MakePuzzle.
class PlayFixture : public testing_support::EngineTest {
 protected:
  PlayFixture() {
    platform::GameObject::Create("GameData")->AddComponent<GameData>();
    auto* sc = platform::GameObject::Create("Sprites")->AddComponent<SpriteCollection>();
    for (const char* n : {"key", "coin", "gem", "rope"}) sc->Atlas12Sprites.push_back(MakeSprite(n, 40, 40));

    // The slot template stays detached and belongs to the fixture, while the bar holds only a
    // pointer to it. It therefore has to outlive the scene, which the destructor ensures by
    // clearing the scene first.
    slotTemplate = platform::GameObject::CreateDetached("Slot");
    slotTemplate->AddComponent<platform::Button>();
    auto* item = slotTemplate->AddComponent<InventoryItem>();
    auto content = platform::GameObject::CreateDetached("Content");
    item->_content = content->AddComponent<platform::Image>();
    slotTemplate->AdoptChild(std::move(content));

    auto root = platform::GameObject::CreateDetached("Gameplay");
    ctl = root->AddComponent<GameplaySubsceneController>();
    auto bar = platform::GameObject::CreateDetached("Inventory");
    inventory = bar->AddComponent<InventoryBarController>();
    auto page = platform::GameObject::CreateDetached("Page");
    page->AddComponent<platform::CanvasGroup>();
    auto* b = page->AddComponent<InventoryBar>();
    b->_slotTemplate = slotTemplate.get();
    b->_canvasGroup = page->GetComponent<platform::CanvasGroup>();
    inventory->_inventoryBars.emplace_back(b);
    bar->AdoptChild(std::move(page));
    root->AdoptChild(std::move(bar));
    ctl->InventoryBarControllerRef = inventory;
    // Only now does the gameplay tree go live, with its bar, page and template already linked.
    engine->AddRoot(std::move(root));
    // One frame lets the new components start before the state changes to PLAY.
    Frames(1);
    ctl->SetGameState(GameState::PLAY);
  }
  // Members are destroyed after this body, so the scene goes while the slot template still exists.
  // The static pointers are then reset, or the next test could find instances that no longer
  // exist.
  ~PlayFixture() override {
    engine->Clear();
    GameData::Instance = nullptr;
    SpriteCollection::Instance = nullptr;
  }

  // Builds a container object (detached) with a Puzzleable and a Recorder; `build` adds more
  // before it comes to life under `parent` (null: a scene root).
  template <class F>
  PuzzleBox MakePuzzle(const std::string& name, F&& build, platform::GameObject* parent = nullptr) {
    auto obj = platform::GameObject::CreateDetached(name);
    PuzzleBox box;
    box.container = obj->AddComponent<SaveableContainerObject>();
    box.container->_containerType = ContainerType::PUZZLE;
    box.container->_uniqueName = name;
    box.puzzleable = obj->AddComponent<Puzzleable>();
    box.recorder = obj->AddComponent<Recorder>();
    // The container's own component list is filled by hand, and a callback that adds a gate to the
    // container has to append it here too.
    box.container->_components.emplace_back(box.puzzleable);
    box.container->_components.emplace_back(box.recorder);
    build(*obj, box);
    // Read before the move below, which empties `obj`; the object itself stays at the same address
    // under its new owner.
    box.root = obj.get();
    if (parent) parent->AdoptChild(std::move(obj));
    else engine->AddRoot(std::move(obj));
    return box;
  }

  // Rounds to the nearest whole frame at 60 a second: 0.25 s gives 15 frames, 1.45 s gives 87.
  // Adding the half keeps float error from dropping a frame.
  void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }
  void Give(const std::string& item) { inventory->AddInventory(item, true); }
  // Searches the bars in order and returns the first filled slot with this name, or null when the
  // item is not held. Select passes that null on, so give the item first.
  InventoryItem* Slot(const std::string& item) {
    for (auto& bar : inventory->_inventoryBars)
      for (int i = 0; i < InventoryBar::MAX_INVENTORY_ITEM; ++i)
        if (auto* it = bar->GetInventoryItemByIndex(i); it && !it->IsEmpty() && it->_collectibleName == item) return it;
    return nullptr;
  }
  void Select(const std::string& item) { inventory->SetSelectedInventory(Slot(item)); }
  bool Holds(const std::string& item) { return Slot(item) != nullptr; }

  std::unique_ptr<platform::GameObject> slotTemplate;
  GameplaySubsceneController* ctl = nullptr;
  InventoryBarController* inventory = nullptr;
};

// An animator controller whose "Play" state (tag "OnPlay", 0.5 s) follows the trigger "OnPlay".
inline const char* kPlayController = R"({
  "parameters": [{"name": "OnPlay", "type": "Trigger"}, {"name": "OnIdle", "type": "Trigger"},
                 {"name": "OnAppear", "type": "Trigger"}, {"name": "OnWave", "type": "Trigger"},
                 {"name": "OnDisappear", "type": "Trigger"}],
  "states": [{"name": "Idle", "loop": true}, {"name": "Play", "tag": "OnPlay", "clip": "play"},
             {"name": "Hover", "tag": "OnHover", "clip": "play", "loop": true},
             {"name": "Rest", "tag": "Rest", "loop": true}],
  "transitions": [{"from": "Idle", "to": "Play", "conditions": [{"parameter": "OnPlay"}]},
                  {"from": "Idle", "to": "Rest", "conditions": [{"parameter": "OnAppear"}]},
                  {"from": "Hover", "to": "Rest", "conditions": [{"parameter": "OnIdle"}]}],
  "clips": {"play": {"length": 0.5, "tracks": []}}})";

}  // namespace puzzle_testing

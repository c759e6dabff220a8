/*
 * Builds the small world the presentation tests run in and gives them the tools to fill, step and
 * inspect it. A test makes a pool with MakePool, feeds it a Record through SetupSaveable, lets
 * time pass with Seconds, and then reads composites with Get, counts events with Heard or compares
 * saved data with ThroughFile. The controller and the sprite collection are reached through static
 * instances, so the constructor sets them up before a pool exists and the destructor clears them
 * for the next test. Pools keep raw pointers to their templates, which the fixture owns.
 */
#pragma once
// A running gameplay controller with a game and a close-up subscene, a sprite collection, and
// pools of containers made from small templates: a saveable container with an image, the
// composite under test and a spy that counts the events its container sends.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/flow/gameplay_controller.h"
#include "game/inventory/inventory.h"
#include "game/persistence/game_data.h"
#include "game/scene/presentation/image_composites.h"
#include "game/scene/presentation/motion_composites.h"
#include "support/test_support.h"

namespace presentation_testing {

inline platform::SpriteRef MakeSprite(const std::string& name, int w, int h) {
  auto s = std::make_shared<platform::Sprite>();
  // Four bytes per pixel, all 255, give an opaque white texture. The cast comes first so that the
  // product is computed as size_t and not as int.
  s->texture = platform::Texture::FromPixels(w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 255));
  s->rect = {0, 0, static_cast<float>(w), static_cast<float>(h)};
  s->name = name;
  return s;
}

// Counts the events its own container sends (it hears everything but its own sends).
class Spy : public Composite {
 public:
  // Kept in order of arrival with duplicates and not cleared here, so a count covers the spy's
  // whole life and not just the latest step.
  std::vector<ComponentEvent> heard;
  void ReceiveEvent(ComponentEvent ev, IContainerObject* sender) override {
    if (IsParentContainer(sender)) heard.push_back(ev);
  }
  // With no record type the spy takes a place among the composites but none in the saved data.
  // Saved records after it therefore sit one index lower than their composites.
  const std::type_info* RecordType() const override { return nullptr; }
};

class PresentationTest : public testing_support::EngineTest {
 public:
  using Extra = std::function<void(platform::GameObject*, SaveableContainerObject*)>;

  PresentationTest() {
    sprites = platform::GameObject::Create("Sprites")->AddComponent<SpriteCollection>();
    const std::pair<const char*, int> sizes[] = {{"plain", 4}, {"door", 100}, {"door_open", 80}, {"s0", 10},
                                                 {"s1", 20},   {"s2", 30},    {"flash", 50}};
    // The sprites are square except door_open, which is 80 by 60. Their widths all differ, so a
    // sprite can be told by its size as well as by its name.
    for (auto& [n, w] : sizes) sprites->Atlas12Sprites.push_back(MakeSprite(n, w, std::string(n) == "door_open" ? 60 : w));

    auto root = platform::GameObject::CreateDetached("Gameplay");
    // The root stays inactive until the views and the default view are wired, so the controller
    // does not start up with empty lists. The raw pointer stays good after the move, because the
    // engine then owns the same object.
    root->SetActive(false);
    platform::GameObject* r = root.get();
    engine->AddRoot(std::move(root));
    ctl = r->AddComponent<GameplaySubsceneController>();
    game = Sub(r, "Game", SubsceneName::Gameplay_Game);
    puzzle = Sub(r, "Puzzle", SubsceneName::Gameplay_Puzzle);
    ctl->defaultShownView = game;
    r->SetActive(true);
    Frames(1);
    ctl->SetGameState(GameState::PLAY);
  }
  ~PresentationTest() override {
    // The scene goes first, then the static pointers, which would otherwise still point at
    // destroyed objects when the next test starts. The templates are a member, so they are freed
    // after this body and outlive the pools that point to them.
    engine->Clear();
    SpriteCollection::Instance = nullptr;
    GameplaySubsceneController::Instance = nullptr;
    GameplayHub::Instance = nullptr;
  }

  Subscene* Sub(platform::GameObject* parent, const std::string& name, SubsceneName tag) {
    auto* go = platform::GameObject::Create(name, parent);
    go->AddComponent<platform::CanvasGroup>();
    auto* s = go->AddComponent<Subscene>();
    s->subsceneName = tag;
    // A view has to be in both lists, and ctl must already be set when this runs.
    ctl->_views.emplace_back(s);
    ctl->SubsceneRefs.emplace_back(s);
    return s;
  }

  // A pool of containers holding [D, Spy, extras...] in that order, under `parent` (the game
  // subscene when null).
  template <class D>
  ItemsPool* MakePool(const std::string& name, ContainerType type, const Extra& extra = {}, platform::GameObject* parent = nullptr) {
    auto tmpl = platform::GameObject::CreateDetached(name);
    auto* sc = tmpl->AddComponent<SaveableContainerObject>();
    sc->_containerType = type;
    auto* img = tmpl->AddComponent<platform::Image>();
    auto* d = tmpl->AddComponent<D>();
    d->_image = img;
    sc->_components.emplace_back(d);
    sc->_components.emplace_back(tmpl->template AddComponent<Spy>());
    // The extras must be added before InitItemPool below, since the pool makes its containers from
    // the finished template. One added later would be missing from them.
    if (extra) extra(tmpl.get(), sc);
    auto* poolObj = platform::GameObject::Create(name + "Pool", parent ? parent : game->gameObject());
    auto* pool = poolObj->AddComponent<ItemsPool>();
    pool->_template = tmpl.get();
    pool->_itemType = type;
    pool->InitItemPool();
    // Moving the owner does not move the object, so the pool's _template pointer stays valid.
    templates.push_back(std::move(tmpl));
    return pool;
  }

  // Returns the first composite that is a T or derives from it, in the order of _components, or
  // null when there is none.
  template <class T>
  static T* Get(SaveableContainerObject* c) {
    for (auto& r : c->_components)
      if (auto* t = dynamic_cast<T*>(r.get())) return t;
    return nullptr;
  }
  int Heard(SaveableContainerObject* c, ComponentEvent ev) {
    auto* spy = Get<Spy>(c);
    // A container without a spy gives -1, so a check for zero events fails instead of passing by
    // accident.
    return spy ? static_cast<int>(std::count(spy->heard.begin(), spy->heard.end(), ev)) : -1;
  }

  // A live container with no composites, to stand for another container as a sender.
  SaveableContainerObject* Loose(const std::string& name, ContainerType type) {
    auto* c = platform::GameObject::Create(name)->AddComponent<SaveableContainerObject>();
    c->_uniqueName = name;
    c->_containerType = type;
    return c;
  }

  static SaveableContainerXmlData Record(const std::string& name, ContainerType type, std::unique_ptr<CompositeXmlData> a,
                                         std::unique_ptr<CompositeXmlData> b = nullptr, std::unique_ptr<CompositeXmlData> c = nullptr) {
    SaveableContainerXmlData rec;
    rec._uniqueName = name;
    rec._prefabName = "Template";
    rec._containerType = type;
    // Absent composites are skipped and leave no empty entry. The others are moved out of the
    // arguments in the order a, b, c.
    for (auto* p : {&a, &b, &c})
      if (*p) rec._composites.push_back(std::move(*p));
    return rec;
  }
  static std::unique_ptr<DrawableXmlData> Picture(const std::string& sprite, float alpha, bool disabledOnAwake = false) {
    // The 0 is the image's position among the composites. The size is 100 by 50 whatever the
    // sprite's own size is.
    return MakeRecord<DrawableXmlData>(0, [&](DrawableXmlData& r) {
      r._spriteName = sprite;
      r._width = 100;
      r._height = 50;
      r._color = platform::Color{1, 1, 1, alpha};
      r._disabledOnAwake = disabledOnAwake;
    });
  }

  // The record after a trip through a scene file's text.
  static SaveableContainerXmlData ThroughFile(const SaveableContainerXmlData& rec) {
    SceneDataPersister scene;
    scene.SceneName = "Test";
    scene.AddNewSaveables(rec);
    auto read = XMLDataSerializer::Read(XMLDataSerializer::Write(scene));
    EXPECT_TRUE(read) << read.error;
    auto* back = dynamic_cast<SceneDataPersister*>(read.record.get());
    if (!back) return {};
    // Reset has to run before the lookup by container type below. On failure the result is an
    // empty record with the failure noted, so a caller's at(1) throws instead of reading past the
    // end.
    back->Reset();
    auto it = back->SaveablesDicts.find(rec._containerType);
    if (it == back->SaveablesDicts.end() || !it->second || it->second->empty()) {
      ADD_FAILURE() << "record not read back";
      return {};
    }
    // Returned as a copy, because the scene that was read is gone when this function ends.
    return it->second->front();
  }

  // Adding 0.5 rounds to the nearest frame, so 0.7 s is 42 frames even if the product comes out
  // slightly below 42. Times under half a frame run none.
  void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }

  SpriteCollection* sprites = nullptr;
  GameplaySubsceneController* ctl = nullptr;
  Subscene* game = nullptr;
  Subscene* puzzle = nullptr;
  std::vector<std::unique_ptr<platform::GameObject>> templates;
};

}  // namespace presentation_testing

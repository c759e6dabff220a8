// The interaction composites inside a running gameplay scene: pooled containers restored from a
// scene file, taps through Clickable, the inventory bar, the story line, the journal, doors,
// close-ups, linkers reaching other containers, delayed entries and save/restore round trips.
#include <gtest/gtest.h>

#include <functional>

#include "game/flow/gameplay_controller.h"
#include "game/inventory/inventory.h"
#include "game/journal/story_text.h"
#include "game/localisation/localized_texts.h"
#include "game/persistence/game_constant.h"
#include "game/persistence/game_data.h"
#include "game/scene/interaction/linkers.h"
#include "game/scene/structural_composites.h"
#include "platform/core/files.h"
#include "platform/core/methods.h"
#include "platform/core/resources.h"
#include "platform/motion/animator.h"
#include "platform/ui/events.h"
#include "support/gameplay_rig.h"
#include "support/test_support.h"

using namespace platform;

namespace {

// Notes what its own container hears, and returns the container to its pool when told to leave
// (as a faded-out image does).
struct RecorderLog {
  // Entries have the form "name:EVENT", in the order heard, and come from all the containers of
  // the scene together.
  std::vector<std::string> heard;
  bool linger = false;  // stay on while the room fades out, as a fading picture does
};

// Each live container of the pools holds one, which is how the tests observe events sent to
// targets they do not otherwise touch.
class Recorder : public Composite {
 public:
  // The running test's log: its fixture owns it and points here for its lifetime only.
  static inline RecorderLog* log = nullptr;
  void ReceiveEvent(ComponentEvent ev, IContainerObject* sender) override {
    // Events of other containers in the same tree are dropped, so a broadcast leaves an entry
    // under its sender's name alone.
    if (!IsParentContainer(sender)) return;
    // Teardown has to destroy the containers before it clears the pointer, or events sent on the
    // way out would end here.
    ASSERT_NE(log, nullptr) << "a Recorder outlived its test";
    auto* s = static_cast<SaveableContainerObject*>(_parentContainer.get());
    // The name is read before the pool return below, which empties it.
    log->heard.push_back(s->_uniqueName + ":" + EnumName(ev));
    // Stands in for the picture that would fade and then release the container. Without it, a left
    // room's containers would stay live and their slots taken.
    if (ev == ComponentEvent::TO_DEACTIVATE && !log->linger) s->Activate(false, true);
  }
  // It has no record, so restoring skips it, although it still takes up position 0 in the list.
  const std::type_info* RecordType() const override { return nullptr; }
};
PLATFORM_REGISTER_TYPE(Recorder, "InteractionTestRecorder");


using Part = std::function<Composite*(GameObject*)>;
// Makes a recipe instead of a component, because the object it belongs on does not exist yet when
// a pool's parts are listed.
template <class T>
Part C(std::function<void(T&)> setup = nullptr) {
  // The setup is captured by value, so it outlives the call. An empty one leaves the component at
  // its defaults.
  return [setup](GameObject* go) {
    auto* c = go->AddComponent<T>();
    if (setup) setup(*c);
    return c;
  };
}

// A pool template: a Recorder first (so it notes events in the order they are sent), then the
// composites in list order, then Clickable. Records name the composites by list position; the
// Recorder's slot is added by Container() below.
std::unique_ptr<GameObject> MakeTemplate(ContainerType type, std::vector<Part> parts) {
  // Named after the type, the same text that Container() writes as the prefab name.
  auto go = GameObject::CreateDetached(EnumName(type));
  auto* sc = go->AddComponent<SaveableContainerObject>();
  sc->_containerType = type;
  // Takes position 0, so the first part in the list sits at position 1.
  sc->_components.emplace_back(go->AddComponent<Recorder>());
  for (auto& p : parts) sc->_components.emplace_back(p(go.get()));
  // Added last so that it shifts no position a record refers to.
  sc->_components.emplace_back(go->AddComponent<Clickable>());
  return go;
}

// Makes the record of one pooled container. Composite positions are given as they stand in the
// pool's part list, starting at 0, and are moved up here.
SaveableContainerXmlData Container(const std::string& name, ContainerType type,
                                   std::vector<std::unique_ptr<CompositeXmlData>> composites, bool invalid = false) {
  SaveableContainerXmlData c;
  c._uniqueName = name;
  c._prefabName = EnumName(type);
  c._containerType = type;
  c._isInvalid = invalid;
  // A record written for part 0 becomes position 1, since the template puts a Recorder at 0.
  // Records for a template without one must not pass through here.
  for (auto& r : composites) r->_componentIndex += 1;  // past the Recorder
  c._composites = std::move(composites);
  return c;
}

// The case without composites, needed because the variadic version asks for at least one record.
std::vector<std::unique_ptr<CompositeXmlData>> Recs() { return {}; }
// Records are owned by move-only pointers, which an initializer list cannot hand over, so they are
// taken by value and moved into the vector one by one, left to right.
template <class... T>
std::vector<std::unique_ptr<CompositeXmlData>> Recs(std::unique_ptr<CompositeXmlData> first, T... rest) {
  std::vector<std::unique_ptr<CompositeXmlData>> v;
  v.push_back(std::move(first));
  (v.push_back(std::move(rest)), ...);
  return v;
}

// Builds the room most tests play in. The positions in the records must match the part lists in
// Build(); changing one side alone makes a record miss its composite or reach a different one of
// the same class.
std::string Scene1() {
  SceneDataPersister s;
  s.SceneName = "Scene1";
  // Picking this up also reaches "note". The active flag is left at its default, so what the note
  // hears is SET_INACTIVE.
  s.AddNewSaveables(Container("key", ContainerType::PICKABLE,
                              Recs(MakeRecord<PickableXmlData>(0, [](auto& r) { r._pickableName = "key"; }),
                                   MakeRecord<ImageActivatorXmlData>(1, [](auto& r) {
                                     r._saveableType = ContainerType::STORY_TEXT;
                                     r._saveableUniqueName = "note";
                                   }))));
  s.AddNewSaveables(Container("coin", ContainerType::PICKABLE,
                              Recs(MakeRecord<PickableXmlData>(0, [](auto& r) { r._pickableName = "coin"; }))));
  // Ten records for ten composites. Two of them are of the same class, at 1 and 9: the first holds
  // the locked text and the second the text shown once solved. Position is all that separates
  // them.
  s.AddNewSaveables(Container(
      "lock", ContainerType::REQUIRE_INVENTORY,
      Recs(MakeRecord<RequireInventoryXmlData>(0, [](auto& r) { r._requiredInventoryName = "key"; }),
           MakeRecord<TextableXmlData>(1, [](auto& r) { r._textId = "lock_text"; }),
           MakeRecord<PickableXmlData>(2, [](auto& r) { r._pickableName = "gem"; }),
           MakeRecord<ToGameSceneLinkerXmlData>(3, [](auto& r) { r._toGameSceneUniqueName = "door"; }),
           MakeRecord<ToPuzzleSceneLinkerXmlData>(4, [](auto& r) { r._toPuzzleSceneUniqueName = "hatch"; }),
           MakeRecord<SaveableValidatorXmlData>(5, [](auto& r) {
             // Points at a container of another type by type and name, which is how linkers and
             // activators address their targets.
             r._saveableType = ContainerType::PICKABLE;
             r._saveableUniqueName = "coin";
             r._setInvalid = true;
           }),
           MakeRecord<AnimLinkerXmlData>(6, [](auto& r) { r._animUniqueName = "clockAnim"; }),
           MakeRecord<HintUpdaterXmlData>(7, [](auto& r) { r._hintId = "HintPuzzleSaw"; }),
           MakeRecord<OnRequiredInventoryAutomateEntryXmlData>(8, [](auto& r) {
             r._entryType = EntryType::NOTE;
             r._entryIndex = EntryName::HARP;
             r._diaryIndex = DiaryName::EMPTY;
             // One second between opening the lock and the note. The delay tests choose their
             // waiting times around this value.
             r._jotDownDelay = 1.0f;
           }),
           MakeRecord<TextableXmlData>(9, [](auto& r) { r._textId = "lock_open"; }))));
  // The order matters: with the key selected, "coin" is tried first and fails, then "key" fits, so
  // the chest hears WRONG before CORRECT.
  std::vector<std::string> chestNames{"coin", "key"};
  // Two parallel lists with the same name twice, to settle which text is chosen when a name is
  // listed again.
  std::vector<std::string> wrongIds{"t_key_first", "t_key_later"}, wrongNames{"key", "key"};
  s.AddNewSaveables(Container("chest", ContainerType::REQUIRE_INVENTORY_WITH_TEXT,
                              Recs(MakeRecord<MultiRequireInventoryXmlData>(0, [&](auto& r) { r._requiredInventoryNames = chestNames; }),
                                   MakeRecord<RequireInventoryTextXmlData>(1, [&](auto& r) {
                                     r._textId = "chest_text";
                                     r._wrongInventTextIds = wrongIds;
                                     r._wrongInventNames = wrongNames;
                                   }))));
  s.AddNewSaveables(Container("door", ContainerType::TO_GAME_SCENE, Recs(MakeRecord<ToGameSceneXmlData>(0, [](auto& r) {
                                r._toGameScene = "Scene2";
                                // Starts closed, so a tap leads nowhere until a linker or a test
                                // opens it.
                                r._isInaccesible = true;
                              }))));
  s.AddNewSaveables(Container("stairs", ContainerType::SWITCHABLE_TO_GAME_SCENE,
                              Recs(MakeRecord<SwitchableToGameSceneXmlData>(0, [](auto& r) {
                                r._toGameScene = "Scene2";
                                // The second target is copied into the first when the switch event
                                // arrives, and the changed target is what gets saved.
                                r._switchToGameScene = "Scene3";
                              }))));
  s.AddNewSaveables(Container("hatch", ContainerType::TO_PUZZLE_SCENE,
                              Recs(MakeRecord<ToPuzzleSceneXmlData>(0, [](auto& r) { r._toPuzzleScene = "P1"; }))));
  s.AddNewSaveables(Container("page", ContainerType::ENTRY,
                              Recs(MakeRecord<EntryXmlData>(0, [](auto& r) {
                                     // A diary page leaves the note index empty; the entry type
                                     // decides which of the two indexes is used.
                                     r._entryIndex = EntryName::EMPTY;
                                     r._diaryIndex = DiaryName::DIARY_35;
                                     r._entryType = EntryType::DIARY;
                                   }),
                                   MakeRecord<HintUpdaterXmlData>(1, [](auto& r) { r._hintId = "HintPuzzleHarp"; }),
                                   MakeRecord<ClickableActivatorXmlData>(2, [](auto& r) {
                                     r._saveableType = ContainerType::TO_GAME_SCENE;
                                     r._saveableUniqueName = "door";
                                     // Tells the door to become clickable when the page is tapped,
                                     // a different matter from the door being accessible.
                                     r._setClickable = true;
                                   }))));
  s.AddNewSaveables(Container("note", ContainerType::STORY_TEXT,
                              Recs(MakeRecord<TextableXmlData>(0, [](auto& r) { r._textId = "note_text"; }))));
  // Each close-up's linker adds one to it, so the three puzzles below are just enough to reach the
  // maximum.
  s.AddNewSaveables(Container("counter", ContainerType::COUNTER_PUZZLE_SOLVED,
                              Recs(MakeRecord<CounterSolvedPuzzleXmlData>(0, [](auto& r) { r._maxSolvedPuzzle = 3; }))));
  for (const char* n : {"clockAnim"}) s.AddNewSaveables(Container(n, ContainerType::ANIMATION, Recs()));
  s.AddNewSaveables(Container("sky", ContainerType::BG_ANIMATION, Recs()));
  s.AddNewSaveables(Container("hum", ContainerType::SOUND, Recs()));
  s.AddNewSaveables(Container("glow", ContainerType::PARTICLE_TRIGGER, Recs()));
  s.AddNewSaveables(Container("map", ContainerType::MAP_UPDATER,
                              Recs(MakeRecord<MapUpdaterXmlData>(0, [](auto& r) { r._sceneId = "Scene1"; }))));
  // A multi-state picture: filed with the add-on images, pooled by its own type.
  s.AddNewSaveables(Container("candles", ContainerType::MULTI_SPRITE_ADD_ON, Recs()));
  // Three close-ups from the same template text. Each refers to the one counter, so it makes no
  // difference in which order they are solved.
  for (const char* p : {"P1", "P2", "P3"}) {
    SaveableContainerXmlData puzzle;
    puzzle._uniqueName = std::string(p) + "_in_Scene1";
    // For close-ups this is the file name under Puzzles, not the name of a container type as it is
    // for pooled ones.
    puzzle._prefabName = p;
    puzzle._containerType = ContainerType::PUZZLE;
    // Positions 0 to 3 follow the component list of the puzzle template as they are. The fifth
    // composite there has no record and keeps what the template gives it.
    puzzle._composites = Recs(  // the close-up template has no Recorder
        MakeRecord<PuzzleableXmlData>(0),
        MakeRecord<CounterSolvedPuzzleLinkerXmlData>(1, [](auto& r) { r._counterSolvedUniqueName = "counter"; }),
        MakeRecord<ToGameSceneLinkerXmlData>(2, [](auto& r) { r._toGameSceneUniqueName = "door"; }),
        MakeRecord<AnimLinkerXmlData>(3, [](auto& r) { r._animUniqueName = "sky"; }));
    s.AddNewSaveables(std::move(puzzle));
  }
  return XMLDataSerializer::Write(s);
}

// The other room: an item to prove that it was loaded, and an open door back to the first.
std::string Scene2() {
  SceneDataPersister s;
  s.SceneName = "Scene2";
  s.AddNewSaveables(Container("rope", ContainerType::PICKABLE,
                              Recs(MakeRecord<PickableXmlData>(0, [](auto& r) { r._pickableName = "rope"; }))));
  s.AddNewSaveables(Container("back", ContainerType::TO_GAME_SCENE,
                              Recs(MakeRecord<ToGameSceneXmlData>(0, [](auto& r) { r._toGameScene = "Scene1"; }))));
  return XMLDataSerializer::Write(s);
}

// A close-up: solving it counts on "counter"; the third solve opens "door" and plays "sky".
constexpr const char* kPuzzleTemplate = R"({"name": "P", "components": [
    {"type": "SaveableContainerObject", "_containerType": "PUZZLE", "_components": [
      {"ref": ".", "component": "Puzzleable"}, {"ref": ".", "component": "CounterSolvedPuzzleLinker"},
      {"ref": ".", "component": "ToGameSceneLinkerOnMultiSolved"}, {"ref": ".", "component": "BGAnimLinker"},
      {"ref": ".", "component": "CounterBurnManor"}]},
    {"type": "Puzzleable"}, {"type": "CounterSolvedPuzzleLinker"}, {"type": "ToGameSceneLinkerOnMultiSolved"},
    {"type": "BGAnimLinker"}, {"type": "CounterBurnManor"}]})";

class InteractionTest : public testing_support::EngineTest {
 protected:
  // withItemSlot: the first close-up holds a slot that takes the key.
  explicit InteractionTest(bool withItemSlot = false) {
    // Set before anything is built, because the containers record events as soon as the first room
    // is restored.
    Recorder::log = &recorded;
    // The scene, puzzle and text files are written before the stores and the controller are made,
    // which read them.
    WriteResource("XmlData/Scene1.xml", Scene1());
    WriteResource("XmlData/Scene2.xml", Scene2());
    for (const char* p : {"P1", "P2", "P3"}) WriteResource(std::string("Puzzles/") + p + ".json", kPuzzleTemplate);
    if (withItemSlot) {  // P1 gets a slot for the key
      std::string t = kPuzzleTemplate;
      // Takes off the template's closing brace so that a children entry can be added; the text
      // appended below ends with a brace that closes it again.
      t.pop_back();
      t += R"(, "children": [{"name": "Slot", "components": [{"type": "Image"},
          {"type": "UITogglePickableRequire", "_requireInventoryName": "key", "_image": {"ref": "Slot", "component": "Image"}}]}]})";
      // Replaces the plain P1 written a few lines above. P2 and P3 keep the template without a
      // slot.
      WriteResource("Puzzles/P1.json", t);
    }
    WriteResource("localized_texts_en.json", R"({"lock_text": "It is locked.", "lock_open": "Click.",
        "chest_text": "A heavy chest.", "t_key_first": "Not the key (first).", "t_key_later": "Not the key (later).",
        "note_text": "A note on the wall.", "wrong": "That does not fit.", "door_locked": "It will not open."})");
    // Gives the other listed languages an empty table, so that each of them has a file to load.
    for (auto& [language, code] : GameConstant::LOCALIZED_LANGUAGES)
      if (code != "en") WriteResource("localized_texts_" + code + ".json", "{}");
    // The stores come before Build(), because activating the gameplay root loads a room, and that
    // uses the player data, the sprites and the texts.
    GameObject::Create("GameData")->AddComponent<GameData>();
    auto* sprites = GameObject::Create("Sprites")->AddComponent<SpriteCollection>();
    for (const char* n : {"key", "coin", "gem", "rope"}) {
      auto sprite = std::make_shared<Sprite>();
      // An 8 by 8 picture at four bytes a pixel makes 256 bytes, all 255. Its look is of no
      // interest, only that each item has a sprite.
      sprite->texture = Texture::FromPixels(8, 8, std::vector<uint8_t>(8 * 8 * 4, 255));
      sprite->rect = {0, 0, 8, 8};
      // Same spelling as the item names in the scene records, because the sprite for an item is
      // looked up by name.
      sprite->name = n;
      sprites->Atlas12Sprites.push_back(sprite);
    }
    GameObject::Create("Texts")->AddComponent<LocalizedTextManager>();
    Build();
  }
  // The order matters: the scene goes first while the log is still set, since containers may hear
  // events on their way out. The static instances are cleared last, so that the next test does not
  // find the old ones.
  ~InteractionTest() override {
    engine->Clear();
    Recorder::log = nullptr;
    GameData::Instance = nullptr;
    LocalizedTextManager::Instance = nullptr;
    SpriteCollection::Instance = nullptr;
  }

  // Makes one pool and files it with the subscene. The size limits how many containers of the type
  // can be live at a time, so it must cover what a room uses.
  void AddPool(GameSubscene* sub, ContainerType type, std::vector<Part> parts, int size = 1) {
    // The fixture owns the template and the pool holds a bare pointer to it, so the list must
    // outlive the pools. Clearing the engine in the destructor ensures that.
    templates.push_back(MakeTemplate(type, std::move(parts)));
    auto* pool = GameObject::Create("Pool" + EnumName(type), sub->gameObject())->AddComponent<ItemsPool>();
    pool->_template = templates.back().get();
    pool->_itemType = type;
    pool->MAX_ITEM_IN_POOL = size;
    sub->ItemsPoolsRef.emplace_back(pool);
  }

  void BuildInventory(GameObject* parent) {
    // Stays outside the engine as a pattern for the slots; both pages copy from it.
    slotTemplate = GameObject::CreateDetached("Slot");
    slotTemplate->AddComponent<Button>();
    auto* item = slotTemplate->AddComponent<InventoryItem>();
    auto border = GameObject::CreateDetached("Border");
    // The image pointers are taken before the borders are moved into the slot, after which the
    // local owners are empty.
    item->_border = border->AddComponent<Image>();
    auto content = GameObject::CreateDetached("Content");
    item->_content = content->AddComponent<Image>();
    slotTemplate->AdoptChild(std::move(border));
    slotTemplate->AdoptChild(std::move(content));
    auto* barObj = GameObject::Create("Inventory", parent);
    bar = barObj->AddComponent<InventoryBarController>();
    // Two pages, so a search for an item has to look through both.
    for (int p = 0; p < 2; ++p) {
      auto* page = GameObject::Create("Page" + std::to_string(p), barObj);
      page->AddComponent<CanvasGroup>();
      auto* b = page->AddComponent<InventoryBar>();
      b->_slotTemplate = slotTemplate.get();
      b->_canvasGroup = page->GetComponent<CanvasGroup>();
      bar->_inventoryBars.emplace_back(b);
    }
  }

  void Build() {
    auto root = GameObject::CreateDetached("Gameplay");
    // Inactive until all the parts are connected. Otherwise the controller's creation hooks would
    // run with pools, views and bar still missing.
    root->SetActive(false);
    GameObject* r = root.get();
    engine->AddRoot(std::move(root));
    ctl = r->AddComponent<GameplaySubsceneController>();
    game = gameplay_rig::AddSubscene<GameSubscene>(r, "Game", SubsceneName::Gameplay_Game);
    using CT = ContainerType;
    // Parts 0 to 3. The scene file has records for the first two; the particle and the
    // multi-sprite activator are set up here and work without one. Two slots hold the key and the
    // coin.
    AddPool(game, CT::PICKABLE,
            {C<Pickable>(), C<ImageActivator>(), C<ParticleActivator>([](auto& a) { a._uniqueName = "glow"; }),
             C<MultiSpriteActivator>([](auto& a) { a._uniqueName = "candles"; })},
            2);
    // The same order as the ten records of "lock". The sound linker comes last and has no record,
    // so its target is fixed here.
    AddPool(game, CT::REQUIRE_INVENTORY,
            {C<RequireInventory>(), C<Textable>(), C<Pickable>(), C<ToGameSceneLinker>(), C<ToPuzzleSceneLinker>(),
             C<SaveableValidator>(), C<AnimLinker>(), C<HintUpdater>(), C<OnRequiredInventoryAutomateEntry>(),
             C<ShowTextOnSolved>(), C<SoundLinker>([](auto& l) { l._soundUniqueName = "hum"; })});
    AddPool(game, CT::REQUIRE_INVENTORY_WITH_TEXT, {C<MultiRequireInventory>(), C<RequireInventoryText>()});
    // The locked text belongs to the pool, not to the record. The second slot stays free in the
    // first room, which gives one test a nameless door to aim at.
    AddPool(game, CT::TO_GAME_SCENE, {C<ToGameScene>([](auto& d) { d._lockedTextId = "door_locked"; })}, 2);
    AddPool(game, CT::SWITCHABLE_TO_GAME_SCENE, {C<SwitchableToGameScene>()});
    AddPool(game, CT::TO_PUZZLE_SCENE, {C<ToPuzzleScene>()});
    AddPool(game, CT::ENTRY, {C<Entriable>(), C<HintUpdater>(), C<ClickableActivator>()});
    AddPool(game, CT::STORY_TEXT, {C<Textable>()});
    // Filled from the record, which brings the maximum of 3.
    AddPool(game, CT::COUNTER_PUZZLE_SOLVED, {C<CounterSolvedPuzzle>()});
    AddPool(game, CT::ANIMATION, {});
    AddPool(game, CT::BG_ANIMATION, {});
    AddPool(game, CT::SOUND, {});
    AddPool(game, CT::PARTICLE_TRIGGER, {});
    AddPool(game, CT::MAP_UPDATER, {C<MapUpdater>()});
    AddPool(game, CT::MULTI_SPRITE_ADD_ON, {});
    gameplay_rig::AddSceneTransition(game);
    WriteResource("Anims/Subscene.json", gameplay_rig::kSubsceneAnimator);
    puzzle = gameplay_rig::AddPuzzleSubscene(r);
    auto* hud = GameObject::Create("HUD", r);
    ctl->_hud = hud->AddComponent<CanvasGroup>();
    auto* story = GameObject::Create("Story", r);
    line = story->AddComponent<StoryTextUI>();
    // A single wrong-item line makes the random choice predictable.
    line->_wrongInventoryTextIds = {"wrong"};
    ctl->StoryTextUIRef = line;
    BuildInventory(r);
    ctl->InventoryBarControllerRef = bar;
    // The element type is spelled out because the two pointers have different classes and would
    // not deduce to one list.
    for (Subscene* s : std::initializer_list<Subscene*>{game, puzzle}) {
      // Entered in both lists: as a view that can be shown and as a subscene the controller looks
      // after.
      ctl->_views.emplace_back(s);
      ctl->SubsceneRefs.emplace_back(s);
    }
    ctl->defaultShownView = game;
    // Runs the creation hooks of the finished tree and starts loading the first room.
    r->SetActive(true);
    Seconds(0.7f);  // the first load and its cross-fade
  }

  // Turns seconds into frames at 60 a second, rounded to the nearest: 0.55 s makes 33 frames.
  void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }
  // Finds a container the way the linkers do, by type and name. The result is null once it has
  // been returned to its pool.
  SaveableContainerObject* Live(ContainerType type, const std::string& name) {
    return interaction::FindLiveTarget(type, name);
  }
  // Null if the container is not live or lacks the component, so tests that expect a container to
  // be there check it or use it at once.
  template <class T>
  T* Comp(ContainerType type, const std::string& name) {
    auto* c = Live(type, name);
    return c ? c->GetComponent<T>() : nullptr;
  }
  void Tap(ContainerType type, const std::string& name) {
    auto* c = Live(type, name);
    // A failed assertion leaves this helper but not the test that called it.
    ASSERT_NE(c, nullptr) << name;
    // Through the pointer-click handler Clickable installs, as the event system delivers a tap.
    PointerEventData click;
    // Marks the press as one that counts as a click, since no pointer-down comes before it here.
    click.eligibleForClick = true;
    // Expects the container's own object to have handled the tap. This holds for spent or blocked
    // containers as well, since there the handler runs and then refuses.
    EXPECT_EQ(EventSystem::ExecuteHierarchy(c->gameObject(), EventTriggerType::PointerClick, click), c->gameObject());
  }
  // Looks for an occupied slot on any page. It reports what the bar shows, not what the player's
  // saved list holds, and for a lent item the two differ.
  InventoryItem* Holding(const std::string& item) {
    for (auto& page : bar->_inventoryBars)
      for (int i = 0; i < InventoryBar::MAX_INVENTORY_ITEM; ++i)
        if (auto* it = page->GetInventoryItemByIndex(i); it && !it->IsEmpty() && it->_collectibleName == item) return it;
    return nullptr;
  }
  void Select(const std::string& item) {
    auto* it = Holding(item);
    ASSERT_NE(it, nullptr) << item;
    // Left alone if it is already selected, so tests can call this without knowing the current
    // selection.
    if (bar->GetSelectedInventory() != it) it->OnSelect();
  }
  // Hands over the current line and clears it, so the next call reports a new line or nothing. The
  // copy is made before the reset empties it.
  std::string Shown() {
    std::string s = line->_curMessage;
    line->Reset();
    return s;
  }
  std::string File(const std::string& name) { return Files::Combine(Files::PersistentDataPath(), name); }
  PlayerDataPersister& Player() { return GameData::Instance->GetPlayerData(); }
  // Wants the whole entry, name and event, as in "door:PRE_CHANGE_SCENE".
  bool Heard(const std::string& entry) const {
    return std::find(recorded.heard.begin(), recorded.heard.end(), entry) != recorded.heard.end();
  }
  // The events of one container, without its name. TO_ACTIVATE is left out because it comes with
  // each restore and would stand in front of what a test has caused.
  std::vector<std::string> HeardFrom(const std::string& name) const {
    std::vector<std::string> out;
    // The colon belongs to the prefix, so "key" does not match a longer name that begins the same
    // way. An empty name finds the entries of nameless containers.
    for (auto& h : recorded.heard)
      if (h.rfind(name + ":", 0) == 0 && h != name + ":TO_ACTIVATE") out.push_back(h.substr(name.size() + 1));
    return out;
  }

  // Recorder::log points here, so it must not be moved or replaced while the scene is alive.
  RecorderLog recorded;
  std::vector<std::unique_ptr<GameObject>> templates;
  std::unique_ptr<GameObject> slotTemplate;
  // These point to objects the engine owns and are no longer valid once the destructor has cleared
  // it.
  GameplaySubsceneController* ctl = nullptr;
  GameSubscene* game = nullptr;
  PuzzleSubscene* puzzle = nullptr;
  StoryTextUI* line = nullptr;
  InventoryBarController* bar = nullptr;
};

TEST_F(InteractionTest, PickingUpAddsTheItemMarksTheContainerAndTellsItsTree) {
  ASSERT_EQ(ctl->GetGameState(), GameState::PLAY);
  // Kept from before the tap. The container stays live afterwards, so its flag can be read through
  // the same pointer.
  auto* key = Live(ContainerType::PICKABLE, "key");
  ASSERT_NE(key, nullptr);
  Tap(ContainerType::PICKABLE, "key");
  EXPECT_TRUE(key->_isInvalid);
  EXPECT_TRUE(key->GetComponent<Pickable>()->_hasPicked);
  EXPECT_NE(Holding("key"), nullptr);
  ASSERT_FALSE(Player()._inventories.empty());
  // The bar and the player's list are separate. This one is written to the save file, so an item
  // missing here would be gone after a restart.
  EXPECT_EQ(Player()._inventories.back()._collectibleName, "key");
  // The tap event comes first; Pickable answers it by taking the item and sending HAS_PICKED,
  // which the activators listen for.
  EXPECT_EQ(HeardFrom("key"), (std::vector<std::string>{"ON_CLICK_PICKABLE", "HAS_PICKED"}));
  // HAS_PICKED drives the activators: the note's image is told to go, the glow to start.
  EXPECT_EQ(HeardFrom("note"), std::vector<std::string>{"SET_INACTIVE"});
  EXPECT_EQ(HeardFrom("glow"), std::vector<std::string>{"TRIGGER_PARTICLE"});

  recorded.heard.clear();
  Tap(ContainerType::PICKABLE, "key");
  EXPECT_TRUE(recorded.heard.empty()) << "a spent container ignores taps";

  // Clickable asks the controller's state, so any state other than play has to stop the tap before
  // an event is sent.
  ctl->SetGameState(GameState::SHOWING_ANIMATION);
  LogCapture log;
  // The coin is still valid, so the refusal can come from the game state alone.
  Tap(ContainerType::PICKABLE, "coin");
  EXPECT_TRUE(log.Contains("Cant Click"));
  EXPECT_EQ(Holding("coin"), nullptr) << "no taps outside play";
}

TEST_F(InteractionTest, TheRoomJustLeftTakesNoTapsWhileItFadesOut) {
  // Keeps the containers of the left room from going straight back to their pools, which makes the
  // time of the fade observable.
  recorded.linger = true;
  // Found now, because a lookup by name may no longer give it once the room has been left.
  Ref<SaveableContainerObject> key(Live(ContainerType::PICKABLE, "key"));
  ASSERT_TRUE(key);
  Ref<GameObject> keyObj(key->gameObject());
  // Saving comes before loading, as on the way through a door. Anything taken from the old room
  // after this point would no longer reach its saved record.
  ctl->SaveAll("Scene2");
  ctl->LoadScene("Scene2", false);
  Seconds(0.55f);  // past the cross-fade: playing again while the hall's pictures fade
  ASSERT_EQ(ctl->GetGameState(), GameState::PLAY);
  ASSERT_TRUE(key && keyObj->activeSelf() && key->_uniqueName == "key") << "still on screen, named and valid";
  // Name, flag and object all still look usable, so this state is what tells a leaving container
  // from a live one.
  EXPECT_TRUE(key->IsLeaving());
  EXPECT_FALSE(CanvasGroup::Of(keyObj.get()).blocksRaycasts) << "a tap there reaches the room coming in";
  recorded.heard.clear();
  PointerEventData click;
  click.eligibleForClick = true;
  // Handed to the object directly, with no hit test, so the container's own refusal is tried apart
  // from the raycast block above.
  EventSystem::ExecuteHierarchy(keyObj.get(), EventTriggerType::PointerClick, click);
  EXPECT_TRUE(HeardFrom("key").empty());
  EXPECT_EQ(Holding("key"), nullptr) << "picking it now would leave it in the hall's saved record too";
  EXPECT_FALSE(key->_isInvalid);

  // Back in its pool and handed out again, it takes taps as before.
  key->Activate(false, true);
  // The return to the pool has to undo both marks. If either stayed, the next room's container in
  // this slot could not be tapped.
  EXPECT_FALSE(key->IsLeaving());
  EXPECT_TRUE(CanvasGroup::Of(keyObj.get()).blocksRaycasts);
}

TEST_F(InteractionTest, AMultiStatePictureIsFiledWithTheAddOnImagesAndItsActivatorReachesIt) {
  // A reference to the stored list, so the checks after SaveScene see what the save has written.
  auto& list = GameData::Instance->GetSceneData()->AddOnImages;
  ASSERT_EQ(list.size(), 1u) << "the scene file holds the record";
  ASSERT_NE(Live(ContainerType::MULTI_SPRITE_ADD_ON, "candles"), nullptr) << "its pool made it live";
  // The coin has no record for the activator; its target "candles" comes from the pool's template.
  Tap(ContainerType::PICKABLE, "coin");
  EXPECT_TRUE(Heard("candles:SET_CHANGE_MULTIPLE_SAVE_SPRITE_ON_CHANGE_SCENE")) << "the pick-up reached it";
  ctl->SaveScene();
  // Still one entry: the save puts the container back in its list without adding a second copy.
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]._uniqueName, "candles");
  EXPECT_EQ(list[0]._containerType, ContainerType::MULTI_SPRITE_ADD_ON) << "saved back in the list it is in";
}

TEST_F(InteractionTest, RequireInventoryNoItemWrongItemAndTheRightItem) {
  // Both items are taken first, so each part below differs in what is selected and in nothing
  // else.
  Tap(ContainerType::PICKABLE, "coin");
  Tap(ContainerType::PICKABLE, "key");
  auto* lock = Live(ContainerType::REQUIRE_INVENTORY, "lock");
  // Removes the events and any text of the two pick-ups.
  recorded.heard.clear();
  line->Reset();

  Tap(ContainerType::REQUIRE_INVENTORY, "lock");  // nothing selected
  EXPECT_EQ(HeardFrom("lock"), (std::vector<std::string>{"ON_CLICK_REQUIRE_INVENTORY", "PUZZLE_UNSOLVED"}));
  EXPECT_EQ(Shown(), "It is locked.");

  recorded.heard.clear();
  // The lock wants "key", so the coin is the wrong item. It must be refused without being used up.
  Select("coin");
  Tap(ContainerType::REQUIRE_INVENTORY, "lock");
  EXPECT_EQ(HeardFrom("lock"), (std::vector<std::string>{"ON_CLICK_REQUIRE_INVENTORY", "WRONG_REQUIRE_INVENTORY"}));
  EXPECT_EQ(Shown(), "That does not fit.");
  EXPECT_EQ(bar->GetSelectedInventory(), Holding("coin")) << "a wrong item stays selected";
  EXPECT_FALSE(lock->_isInvalid);

  recorded.heard.clear();
  Select("key");
  Tap(ContainerType::REQUIRE_INVENTORY, "lock");
  // HAS_PICKED follows because the lock has a Pickable of its own, set off by the correct item,
  // which gives out the gem.
  EXPECT_EQ(HeardFrom("lock"), (std::vector<std::string>{"ON_CLICK_REQUIRE_INVENTORY", "CORRECT_REQUIRE_INVENTORY",
                                                         "HAS_PICKED"}));
  EXPECT_EQ(Holding("key"), nullptr) << "the used item leaves the bar";
  EXPECT_NE(Holding("gem"), nullptr) << "the container's Pickable hands over a new item";
  EXPECT_TRUE(lock->_isInvalid);
  EXPECT_TRUE(lock->GetComponent<RequireInventory>()->_hasInventoryUsed);
  EXPECT_EQ(Shown(), "Click.");
  // The linkers reached their targets by type and name.
  EXPECT_FALSE(Comp<ToGameScene>(ContainerType::TO_GAME_SCENE, "door")->_isInaccesible);
  EXPECT_EQ(HeardFrom("door"), std::vector<std::string>{"SET_ACCESSIBLE_TO_GAME_SCENE"});
  // The hatch linker changes the picture of its target. Opening a way is the job of a different
  // composite.
  EXPECT_EQ(HeardFrom("hatch"), std::vector<std::string>{"CHANGE_SOLVE_SPRITE"});
  EXPECT_EQ(HeardFrom("clockAnim"), std::vector<std::string>{"PLAY_ANIMATION"});
  // This target is set in the pool, not in a record, which shows that a linker without a record
  // works as well.
  EXPECT_EQ(HeardFrom("hum"), std::vector<std::string>{"PLAY_AWAKE_LOOP_SOUND"});
  EXPECT_TRUE(Live(ContainerType::PICKABLE, "coin")->_isInvalid) << "SaveableValidator sets the flag directly";
  EXPECT_TRUE(HeardFrom("coin").empty());
  EXPECT_TRUE(GameData::Instance->GetHintData().GetHint("HintPuzzleSaw")->_hasSolved);

  // The note is jotted down after its delay, through the controller's timed sequence.
  EXPECT_TRUE(Player()._notes.empty());
  // 54 frames, short of the one-second delay, so nothing may be written yet.
  Seconds(0.9f);
  EXPECT_TRUE(Player()._notes.empty());
  // Twelve more frames make 66, or 1.1 s in total, which is past the delay.
  Seconds(0.2f);
  EXPECT_EQ(Player()._notes, std::vector<uint32_t>{static_cast<uint32_t>(EntryName::HARP)});
}

// The lock's note waits 1 s after the key opens it; the player leaves within that second.
class DelayedNoteTest : public InteractionTest {
 protected:
  // Leaves the lock open and spent with the note still pending, 0.3 s into its delay of one
  // second.
  void OpenTheLock() {
    Tap(ContainerType::PICKABLE, "key");
    Select("key");
    Tap(ContainerType::REQUIRE_INVENTORY, "lock");
    ASSERT_TRUE(Live(ContainerType::REQUIRE_INVENTORY, "lock")->_isInvalid);
    Seconds(0.3f);
    ASSERT_TRUE(Player()._notes.empty()) << "still waiting for its delay";
  }
  // Shared ending: the note is there already, stays single when the old timer would have run out,
  // and is in the file as well as in memory.
  void ExpectOneNoteKept() {
    const std::vector<uint32_t> harp{static_cast<uint32_t>(EntryName::HARP)};
    EXPECT_EQ(Player()._notes, harp);
    // Longer than the 0.7 s at most left of the delay, so a timer that was not cancelled would
    // show up as a second note.
    Seconds(1.5f);
    EXPECT_EQ(Player()._notes, harp) << "and not written a second time when the delay would have run out";
    // A missing file is read as empty text. The cast below then gives null and the assertion
    // prints the reader's error.
    auto saved = XMLDataSerializer::Read(Files::ReadAllText(File("PlayerData.xml")).value_or(""));
    auto* player = dynamic_cast<PlayerDataPersister*>(saved.record.get());
    ASSERT_NE(player, nullptr) << saved.error;
    EXPECT_EQ(player->_notes, harp) << "in the saved player file, for a restart";
  }
};

TEST_F(DelayedNoteTest, LeavingTheRoomWritesTheNoteAtOnce) {
  OpenTheLock();
  ctl->SaveAll("Scene2");  // the door's way out: the room is saved with the lock spent
  ctl->LoadScene("Scene2", false);
  // Only 0.4 s of the delay have passed at this point, so the note can only have been written by
  // leaving.
  Seconds(0.1f);
  ExpectOneNoteKept();
}

TEST_F(DelayedNoteTest, ACloseUpDestroyedBeforeTheDelayWritesTheNoteAtOnce) {
  OpenTheLock();
  // Saved while the lock is spent but the note is not yet written, so the note needs a save of its
  // own to survive a restart.
  ctl->SaveAll("Scene1");
  Destroy(Live(ContainerType::REQUIRE_INVENTORY, "lock")->gameObject());
  // Gives the engine a frame in which to carry out the destruction.
  Frames(1);
  ExpectOneNoteKept();
}

// The first close-up holds a slot that takes the key (as a puzzle's selection toggles it).
class ItemSlotTest : public InteractionTest {
 protected:
  // Asks the base fixture for the first close-up with a slot; everything else in the room is the
  // same.
  ItemSlotTest() : InteractionTest(true) {}
  // Looked up on each call, because the close-up is built anew when the room is loaded again and
  // an old pointer would be stale. The search includes inactive objects, since the close-up may be
  // closed.
  UITogglePickableRequire* Slot() {
    auto* p1 = puzzle->puzzleContainers["P1"].get();
    return p1 ? p1->GetComponentInChildren<UITogglePickableRequire>(true) : nullptr;
  }
  void PlaceTheKey() {
    // The hatch is tapped if the close-up is not open yet; this lets a test place the key a second
    // time without leaving first.
    if (ctl->curActiveView.get() != puzzle) Tap(ContainerType::TO_PUZZLE_SCENE, "hatch");
    Seconds(0.6f);
    ASSERT_NE(Slot(), nullptr);
    Select("key");
    // Takes the selected item out of the bar and into the slot, which is why the key has to be
    // selected first.
    Slot()->SetEnabled(true, false);
    ASSERT_TRUE(Slot()->IsEnabled());
    EXPECT_EQ(Holding("key"), nullptr) << "the key sits in the slot, not in the bar";
  }
  // Counts the entries in the player's list: 0 means lost or used up, 2 would mean copied.
  int KeyRecords() {
    auto names = Records();
    return static_cast<int>(std::count(names.begin(), names.end(), std::string("key")));
  }
  std::vector<std::string> Records() {
    std::vector<std::string> out;
    for (auto& r : Player()._inventories) out.push_back(r._collectibleName);
    return out;
  }
  // The same count taken from the file on disk. A result of -1 means the file could not be read,
  // so that it is not mistaken for an item that is gone.
  int SavedKeyRecords() {
    auto saved = XMLDataSerializer::Read(Files::ReadAllText(File("PlayerData.xml")).value_or(""));
    auto* player = dynamic_cast<PlayerDataPersister*>(saved.record.get());
    if (!player) return -1;
    int n = 0;
    for (auto& r : player->_inventories) n += r._collectibleName == "key";
    return n;
  }
  // A full trip to the other room and back. The close-ups are taken down and built again, so lent
  // items and solved states both have to come through it.
  void LeaveAndComeBack() {
    ctl->SaveAll("Scene2");
    ctl->LoadScene("Scene2", false);
    Seconds(0.7f);
    ctl->SaveAll("Scene1");
    ctl->LoadScene("Scene1", false);
    Seconds(0.7f);
  }
};

TEST_F(ItemSlotTest, AnItemInTheSlotOfAnUnsolvedCloseUpIsNeverLostNorCopied) {
  Tap(ContainerType::PICKABLE, "key");
  PlaceTheKey();
  // The bar no longer shows the key but the record is still there, so a save made at this moment
  // cannot lose it.
  EXPECT_EQ(KeyRecords(), 1) << "lent, not spent: a save now keeps it";

  // Gives the lent key back to the bar. The record was kept all along, so nothing may be added to
  // it.
  Slot()->SetEnabled(false, false);  // tapped again: back to the bar
  EXPECT_NE(Holding("key"), nullptr);
  EXPECT_EQ(KeyRecords(), 1);
  // Repeated on the empty slot, because giving back twice is the easiest way to copy an item.
  Slot()->SetEnabled(false, false);
  EXPECT_EQ(KeyRecords(), 1) << "an empty slot has nothing to give back";

  PlaceTheKey();
  // Saved with the key still in the slot, the hardest moment: the slot has no saved state of its
  // own to hold the key.
  ctl->SaveAll("Scene2");
  EXPECT_EQ(SavedKeyRecords(), 1) << "a restart from this save finds the key in the bar";
  ctl->LoadScene("Scene2", false);
  Seconds(0.7f);
  // The close-up is gone with its slot, so the key has to be handed back before then.
  EXPECT_NE(Holding("key"), nullptr) << "the room is left: the key is back in the bar";
  EXPECT_EQ(KeyRecords(), 1);

  ctl->SaveAll("Scene1");
  ctl->LoadScene("Scene1", false);
  Seconds(0.7f);
  ASSERT_NE(Slot(), nullptr);
  EXPECT_FALSE(Slot()->IsEnabled()) << "the close-up is built again with an empty slot";
  // The new slot must not think it still owns the key, or the next time it is emptied would add a
  // second one.
  EXPECT_FALSE(Slot()->HoldsLentItem());
  EXPECT_EQ(KeyRecords(), 1);
  EXPECT_EQ(SavedKeyRecords(), 1);
}

TEST_F(ItemSlotTest, AnItemInTheSlotOfASolvedCloseUpIsUsedUp) {
  Tap(ContainerType::PICKABLE, "key");
  PlaceTheKey();
  // Solving turns the loan into a use: the record, which stays at 1 while the close-up is
  // unsolved, drops to 0.
  puzzle->puzzleContainers["P1"]->GetComponent<Puzzleable>()->PuzzleSolved();
  Frames(1);
  EXPECT_EQ(KeyRecords(), 0);
  // Taking the close-up down must not hand back an item that has been used.
  LeaveAndComeBack();
  EXPECT_EQ(Holding("key"), nullptr);
  EXPECT_EQ(KeyRecords(), 0);
  EXPECT_EQ(SavedKeyRecords(), 0);
}

TEST_F(InteractionTest, StillValidRequirementTakesTheItemOnlyOnce) {
  auto* chest = Live(ContainerType::REQUIRE_INVENTORY_WITH_TEXT, "chest");
  // Set on the live composite: a solved requirement then leaves its container valid, which
  // separates "used" from "spent".
  chest->GetComponent<MultiRequireInventory>()->_isParentStillValidOnSolved = true;
  Tap(ContainerType::PICKABLE, "key");
  Select("key");
  // The chest lists coin and key, so the key alone solves it.
  Tap(ContainerType::REQUIRE_INVENTORY_WITH_TEXT, "chest");
  EXPECT_FALSE(chest->_isInvalid) << "still tappable";
  EXPECT_EQ(Holding("key"), nullptr);
  Tap(ContainerType::PICKABLE, "coin");
  Select("coin");
  recorded.heard.clear();
  // The coin is on the list too and is selected, yet the requirement has been met. The tap is
  // announced and nothing is tried or taken.
  Tap(ContainerType::REQUIRE_INVENTORY_WITH_TEXT, "chest");
  EXPECT_EQ(HeardFrom("chest"), std::vector<std::string>{"ON_CLICK_REQUIRE_INVENTORY"}) << "the item was used";
  EXPECT_NE(Holding("coin"), nullptr);
}

TEST_F(InteractionTest, MultiRequireWalksItsNamesAndTheTextPicksTheLaterListedName) {
  Tap(ContainerType::PICKABLE, "key");
  recorded.heard.clear();
  Tap(ContainerType::REQUIRE_INVENTORY_WITH_TEXT, "chest");  // nothing selected: once per name
  // The list has two names and nothing is selected, so each of them ends in PUZZLE_UNSOLVED.
  EXPECT_EQ(HeardFrom("chest"), (std::vector<std::string>{"ON_CLICK_REQUIRE_INVENTORY", "PUZZLE_UNSOLVED",
                                                          "PUZZLE_UNSOLVED"}));
  EXPECT_EQ(Shown(), "A heavy chest.");

  auto* text = Comp<RequireInventoryText>(ContainerType::REQUIRE_INVENTORY_WITH_TEXT, "chest");
  // Both entries are for the key; going through the whole list and keeping the last match gives
  // the second text.
  EXPECT_EQ(text->GetWrongTextId("key"), "t_key_later");
  // An empty answer means that the name is not listed, which sends the caller to the general
  // lines.
  EXPECT_EQ(text->GetWrongTextId("rope"), "");
  Select("key");
  text->ShowWrongInventoryText();
  EXPECT_EQ(Shown(), "Not the key (later).") << "the last listed match wins";

  recorded.heard.clear();
  Tap(ContainerType::REQUIRE_INVENTORY_WITH_TEXT, "chest");  // names coin, key; key held
  // One walk over the list: the coin does not match the key in hand, then the key does. The event
  // for the first name goes out before the second is tried.
  EXPECT_EQ(HeardFrom("chest"), (std::vector<std::string>{"ON_CLICK_REQUIRE_INVENTORY", "WRONG_REQUIRE_INVENTORY",
                                                          "CORRECT_REQUIRE_INVENTORY"}));
  EXPECT_EQ(Holding("key"), nullptr);
  EXPECT_TRUE(Live(ContainerType::REQUIRE_INVENTORY_WITH_TEXT, "chest")->_isInvalid);

  // A name not listed falls back to a random wrong-item line.
  text->_wrongInventories = {"rope"};
  line->Reset();
  // With no item selected and just "rope" listed, no name can match.
  bar->ClearSelection();
  text->ShowWrongInventoryText();
  EXPECT_EQ(Shown(), "That does not fit.");
}

TEST_F(InteractionTest, DoorsOpenAfterTheirLinkerAndSaveTheSceneOnTheWayOut) {
  recorded.heard.clear();
  Tap(ContainerType::TO_GAME_SCENE, "door");
  EXPECT_EQ(ctl->curScene, "Scene1") << "an inaccessible door does not lead out";
  EXPECT_EQ(HeardFrom("door"), std::vector<std::string>{"ON_CLICK_TO_GAME_SCENE"});
  EXPECT_EQ(Shown(), "It will not open.") << "but it answers the tap";
  EXPECT_EQ(Comp<ToGameScene>(ContainerType::TO_GAME_SCENE, "door")->_lockedTextId, "door_locked")
      << "restoring a record keeps the pool's reply";

  // Opens the door the way a player would, through the lock's linker, so the change it saves is a
  // real one.
  Tap(ContainerType::PICKABLE, "key");
  Select("key");
  Tap(ContainerType::REQUIRE_INVENTORY, "lock");  // its ToGameSceneLinker opens the door
  // Puts a line on screen first; otherwise an empty line after the door would show nothing.
  line->ShowStoryText("still here");
  Tap(ContainerType::TO_GAME_SCENE, "door");
  EXPECT_TRUE(Heard("door:PRE_CHANGE_SCENE"));
  EXPECT_EQ(ctl->curScene, "Scene2");
  // Both names are written in the step that changes the room, so a restart resumes in the new one
  // and knows where the player came from.
  EXPECT_EQ(Player()._previousScene, "Scene1");
  EXPECT_EQ(Player()._currentScene, "Scene2");
  EXPECT_TRUE(line->_curMessage.empty()) << "the story line is hidden";
  ASSERT_TRUE(Files::Exists(File("Scene1_Editable.xml")));
  EXPECT_NE(Live(ContainerType::PICKABLE, "rope"), nullptr);
  EXPECT_EQ(Live(ContainerType::TO_GAME_SCENE, "door"), nullptr) << "the old scene's containers left";

  // The saved door is open after a restart of the store.
  GameData::Instance->LoadAll();
  // Waits out the cross-fade, since taps are refused until play resumes.
  Seconds(0.6f);
  Tap(ContainerType::TO_GAME_SCENE, "back");
  EXPECT_EQ(ctl->curScene, "Scene1");
  auto* door = Comp<ToGameScene>(ContainerType::TO_GAME_SCENE, "door");
  ASSERT_NE(door, nullptr);
  EXPECT_FALSE(door->_isInaccesible);
  // The saved record is spent, so no container is made for it on the way back.
  EXPECT_EQ(Live(ContainerType::PICKABLE, "key"), nullptr) << "the picked key does not come back";
}

// Content reaches the plain modifier by name (a button or an animation event names the method).
TEST_F(InteractionTest, AnotherScenesRecordIsRewrittenWhenContentCallsTheModifier) {
  auto* obj = GameObject::Create("Modifier");
  // Stands on a plain object outside the room and serves as the source of the new state, not as
  // something the player can tap.
  auto* source = obj->AddComponent<Pickable>();
  source->_pickableName = "rope";
  source->_hasPicked = true;
  auto* mod = obj->AddComponent<OtherSceneObjectModifier>();
  mod->_scene = "Scene2";
  mod->_containerType = ContainerType::PICKABLE;
  mod->_uniqueName = "rope";
  mod->_component = source;
  auto* data = GameData::Instance->GetEditableSceneData("Scene2");
  ASSERT_NE(data, nullptr);
  // The stored record counts the Recorder, so its position differs from that of the source, which
  // sits in no container. Copying it along would cut the record off from its composite.
  const int storedIndex = data->Pickables.at(0)._composites.at(0)->_componentIndex;
  ASSERT_TRUE(Methods::Call(mod, "UpdateTheObject"));
  // Fetched again after the call, since the record may have been replaced and an earlier pointer
  // would then dangle.
  auto* picked = dynamic_cast<PickableXmlData*>(data->Pickables.at(0)._composites.at(0).get());
  ASSERT_NE(picked, nullptr);
  EXPECT_TRUE(picked->_hasPicked);
  EXPECT_EQ(picked->_componentIndex, storedIndex) << "the stored record keeps its place";
  auto file = Files::ReadAllText(File("Scene2_Editable.xml")).value_or("");
  // Looks at the file itself: the other room is not loaded, so a change in memory alone would be
  // lost when the files are read again.
  EXPECT_NE(file.find("hasPicked=\"true\""), std::string::npos) << "and the other scene's file is written";
  // The door is still locked, so this tap stays in the room. A door that had been changed by
  // mistake would lead out.
  Tap(ContainerType::TO_GAME_SCENE, "door");
  EXPECT_EQ(ctl->curScene, "Scene1") << "nothing of the current scene moved";
}

TEST_F(InteractionTest, ADoorToAnUnknownSceneSavesNothing) {
  auto* door = Comp<ToGameScene>(ContainerType::TO_GAME_SCENE, "door");
  door->_isInaccesible = false;
  // A name without a scene file. The door is open, so nothing but the missing scene can stop the
  // way out.
  door->_toGameScene = "Nowhere";
  LogCapture log;
  Tap(ContainerType::TO_GAME_SCENE, "door");
  EXPECT_TRUE(log.Contains("Cant find scene Nowhere"));
  EXPECT_EQ(ctl->curScene, "Scene1");
  EXPECT_EQ(Player()._currentScene, "Scene1");
  // The target is checked before the door announces the change and saves. Checking later would
  // leave the player's file pointing at a room that does not exist.
  EXPECT_FALSE(Heard("door:PRE_CHANGE_SCENE"));
}

TEST_F(InteractionTest, SwitchableDoorLeadsElsewhereAndSavesThatTarget) {
  auto* stairs = Live(ContainerType::SWITCHABLE_TO_GAME_SCENE, "stairs");
  // Sent from the top of the tree with the container as sender, the way a linker elsewhere reaches
  // it.
  stairs->GetRoot()->BroadcastEvent(ComponentEvent::SWITCH_TO_GAME_SCENE, stairs);
  auto* sw = stairs->GetComponent<SwitchableToGameScene>();
  EXPECT_EQ(sw->_toGameScene, "Scene3");
  auto record = stairs->GetSaveableData();
  // One record for three composites: the Recorder and Clickable save nothing.
  ASSERT_EQ(record->_composites.size(), 1u);
  auto* saved = dynamic_cast<SwitchableToGameSceneXmlData*>(record->_composites[0].get());
  ASSERT_NE(saved, nullptr);
  // The switched target is saved as the current one, so the door needs no flag to say that it was
  // switched.
  EXPECT_EQ(saved->_toGameScene, "Scene3");
  EXPECT_EQ(saved->_switchToGameScene, "Scene3");
}

TEST_F(InteractionTest, CloseUpsOpenOnTapAndSolvedPuzzlesFeedACounter) {
  Tap(ContainerType::TO_PUZZLE_SCENE, "hatch");
  EXPECT_EQ(ctl->curActiveView.get(), puzzle);
  ASSERT_EQ(puzzle->puzzleContainers.count("P1"), 1u);
  EXPECT_TRUE(puzzle->puzzleContainers["P1"]->gameObject()->activeSelf());

  auto* counter = Comp<CounterSolvedPuzzle>(ContainerType::COUNTER_PUZZLE_SOLVED, "counter");
  // Solves a close-up without its riddle. It is activated by hand because tapping the hatch opens
  // P1 and no other.
  auto solve = [&](const std::string& name) {
    auto* p = puzzle->puzzleContainers[name].get();
    p->gameObject()->SetActive(true);
    p->GetComponent<Puzzleable>()->PuzzleSolved();
    return p;
  };
  auto* p1 = solve("P1");
  EXPECT_TRUE(p1->_isInvalid);
  EXPECT_TRUE(p1->GetComponent<Puzzleable>()->_hasSolved);
  // The close-up reached the counter by name, although the counter belongs to the game scene and
  // not to the puzzle.
  EXPECT_EQ(counter->_currentSolvedPuzzle, 1);
  solve("P2");
  // Two of three, so the door must still be shut.
  EXPECT_TRUE(Comp<ToGameScene>(ContainerType::TO_GAME_SCENE, "door")->_isInaccesible);
  EXPECT_TRUE(HeardFrom("door").empty());
  solve("P3");
  EXPECT_EQ(counter->_currentSolvedPuzzle, 3);
  EXPECT_FALSE(Comp<ToGameScene>(ContainerType::TO_GAME_SCENE, "door")->_isInaccesible)
      << "the third solve opens the door";
  EXPECT_EQ(ctl->curActiveView.get(), game) << "and goes back to the game scene";
  // The background animation answers each solve, unlike the door, which waits for the last.
  EXPECT_EQ(HeardFrom("sky"), (std::vector<std::string>{"PLAY_ANIMATION", "PLAY_ANIMATION", "PLAY_ANIMATION"}));
  // Kept in the player's data instead of in the room, so it goes on counting whatever happens to
  // the scene's counter.
  EXPECT_EQ(Player()._burnManorCounter, 3);

  // A fourth solve counts on but fires nothing.
  recorded.heard.clear();
  // Solved a second time on purpose: the count rises to 4, and the door linker must fire on
  // reaching 3, not on each count from 3 upwards.
  auto* p = puzzle->puzzleContainers["P1"].get();
  p->GetComponent<Puzzleable>()->PuzzleSolved();
  EXPECT_EQ(counter->_currentSolvedPuzzle, 4);
  EXPECT_TRUE(HeardFrom("door").empty());

  // The burning manor counts to its maximum and no further.
  for (int i = 0; i < 20; ++i) p->GetComponent<Puzzleable>()->PuzzleSolved();
  // Twenty more solves are enough to run past the limit, and the value has to stop exactly there.
  EXPECT_EQ(Player()._burnManorCounter, GameConstant::MAX_BURN_MANOR);
}

TEST_F(InteractionTest, JournalEntriesStoryTextsAndTheMap) {
  recorded.heard.clear();
  Tap(ContainerType::ENTRY, "page");
  auto* page = Live(ContainerType::ENTRY, "page");
  EXPECT_TRUE(page->_isInvalid);
  // The page has an empty note index, so a mix-up of the two kinds would put the wrong number in
  // here or leave the list empty.
  EXPECT_EQ(Player()._diaries, std::vector<uint32_t>{static_cast<uint32_t>(DiaryName::DIARY_35)});
  // The entry is taken on the tap, then the page's own picture is told to go.
  EXPECT_EQ(HeardFrom("page"), (std::vector<std::string>{"ON_CLICK_ENTRY", "SET_INACTIVE"}));
  EXPECT_TRUE(GameData::Instance->GetHintData().GetHint("HintPuzzleHarp")->_hasSolved) << "SET_INACTIVE marks the hint";
  EXPECT_EQ(HeardFrom("door"), std::vector<std::string>{"SET_CLICKABLE"}) << "ON_CLICK_ENTRY drives the activator";
  // A direct second call, since the spent container would no longer let a tap through. The guard
  // has to be in the composite itself.
  page->GetComponent<Entriable>()->SetTakeEntry();
  EXPECT_EQ(Player()._diaries.size(), 1u) << "an entry is taken once";
  auto* hint = page->GetComponent<HintUpdater>();
  // Cleared so that the updater runs again; it was used when the page was taken.
  hint->_hasUpdated = false;
  hint->_hintId = "NoSuchHint";
  // The state of all the hints before the call, to show that an unknown name does not mark some
  // other hint by accident.
  std::vector<bool> solvedBefore;
  for (auto& h : GameData::Instance->GetHintData()._hints) solvedBefore.push_back(h._hasSolved);
  hint->UpdateHint();
  EXPECT_TRUE(hint->_hasUpdated) << "an unknown hint still marks the updater";
  std::vector<bool> solvedAfter;
  for (auto& h : GameData::Instance->GetHintData()._hints) solvedAfter.push_back(h._hasSolved);
  EXPECT_EQ(solvedBefore, solvedAfter);

  Tap(ContainerType::STORY_TEXT, "note");
  EXPECT_EQ(Shown(), "A note on the wall.");
  EXPECT_EQ(HeardFrom("note"), std::vector<std::string>{"ON_CLICK_STORY_TEXT"});

  EXPECT_EQ(Player()._openedScenes, std::vector<std::string>{"Scene1"}) << "the map updater ran on activation";
  auto* map = Live(ContainerType::MAP_UPDATER, "map");
  // Activation can come more than once in a container's life, so the composite must not list the
  // room a second time.
  map->GetRoot()->BroadcastEvent(ComponentEvent::TO_ACTIVATE, map);
  EXPECT_EQ(Player()._openedScenes.size(), 1u) << "only once";
}

TEST_F(InteractionTest, LinkersLeaveAbsentOrFreeTargetsAlone) {
  struct Case {
    std::string name;
    ContainerType type;
  };
  // Wrong name, wrong type, another scene's container, and the free (nameless) door slot.
  for (const Case& c : std::vector<Case>{{"nothing", ContainerType::TO_GAME_SCENE},
                                          {"door", ContainerType::SWITCHABLE_TO_GAME_SCENE},
                                          {"rope", ContainerType::PICKABLE},
                                          {"", ContainerType::TO_GAME_SCENE}}) {
    // False means that no target was found and nothing was sent. The four cases fail in different
    // ways but must end alike.
    EXPECT_FALSE(interaction::SendToTarget(c.type, c.name, ComponentEvent::SET_ACCESSIBLE_TO_GAME_SCENE)) << c.name;
  }
  // A reset activator (EMPTY, "") reaches nothing.
  auto* key = Live(ContainerType::PICKABLE, "key");
  auto* act = key->GetComponent<ImageActivator>();
  // Leaves the activator with the values of a free slot, while the key itself stays live and can
  // still be tapped.
  act->Reset();
  EXPECT_EQ(act->_saveableType, ContainerType::EMPTY);
  recorded.heard.clear();
  Tap(ContainerType::PICKABLE, "key");
  EXPECT_TRUE(HeardFrom("note").empty());
  // Nameless containers sit free in their pools. An activator with an empty name must not take one
  // of them for its target.
  EXPECT_TRUE(HeardFrom("").empty());

  // A delayed jot-down whose container goes back to its pool meanwhile is written at that
  // moment, with the entry it had, and only once.
  auto* lock = Live(ContainerType::REQUIRE_INVENTORY, "lock");
  // A solved puzzle starts the delayed note just as a correct item does, which saves picking up
  // the key here.
  lock->GetRoot()->BroadcastEvent(ComponentEvent::PUZZLE_SOLVED, lock);
  // The return resets the entry and the delay, so the note has to be written before those fields
  // are cleared.
  lock->Activate(false, true);
  const std::vector<uint32_t> harp{static_cast<uint32_t>(EntryName::HARP)};
  EXPECT_EQ(Player()._notes, harp);
  // Longer than the whole delay, so a timer left running would write again, by then with an
  // emptied entry.
  Seconds(1.2f);
  EXPECT_EQ(Player()._notes, harp);
}

TEST_F(InteractionTest, RecordsRoundTripThroughTheEditableSceneFile) {
  // Change state everywhere, save, reload the store from disk, rebuild the scene and save again:
  // the file must come out the same.
  Tap(ContainerType::PICKABLE, "key");
  Tap(ContainerType::ENTRY, "page");
  Select("key");
  Tap(ContainerType::REQUIRE_INVENTORY_WITH_TEXT, "chest");
  // Set directly to a value between 0 and the maximum, so that neither a fresh start nor a full
  // count could pass for it.
  Comp<CounterSolvedPuzzle>(ContainerType::COUNTER_PUZZLE_SOLVED, "counter")->_currentSolvedPuzzle = 2;
  Comp<ToGameScene>(ContainerType::TO_GAME_SCENE, "door")->_isInaccesible = false;
  auto* stairs = Live(ContainerType::SWITCHABLE_TO_GAME_SCENE, "stairs");
  stairs->GetRoot()->BroadcastEvent(ComponentEvent::SWITCH_TO_GAME_SCENE, stairs);
  // Saved under the current room's own name, so the player stays where he is and the reload below
  // goes to the same place.
  ctl->SaveAll("Scene1");
  std::string before = Files::ReadAllText(File("Scene1_Editable.xml")).value_or("");
  ASSERT_FALSE(before.empty());

  // Drops the state in memory. What follows can come from the files alone.
  GameData::Instance->LoadAll();
  ctl->LoadScene("Scene1", false);
  Seconds(0.6f);
  auto* counter = Comp<CounterSolvedPuzzle>(ContainerType::COUNTER_PUZZLE_SOLVED, "counter");
  ASSERT_NE(counter, nullptr);
  EXPECT_EQ(counter->_currentSolvedPuzzle, 2);
  // The limit travels in the record with the count, since the pool's template does not set it.
  EXPECT_EQ(counter->_maxSolvedPuzzle, 3);
  EXPECT_FALSE(Comp<ToGameScene>(ContainerType::TO_GAME_SCENE, "door")->_isInaccesible);
  EXPECT_EQ(Comp<SwitchableToGameScene>(ContainerType::SWITCHABLE_TO_GAME_SCENE, "stairs")->_toGameScene, "Scene3");
  auto* lock = Comp<RequireInventory>(ContainerType::REQUIRE_INVENTORY, "lock");
  ASSERT_NE(lock, nullptr);
  EXPECT_EQ(lock->_requiredInventoryName, "key");
  EXPECT_EQ(Comp<Textable>(ContainerType::REQUIRE_INVENTORY, "lock")->_textId, "lock_text");
  // Both records are of the text class; swapping them would show the solved text on a locked lock.
  EXPECT_EQ(Comp<ShowTextOnSolved>(ContainerType::REQUIRE_INVENTORY, "lock")->_textId, "lock_open")
      << "two records of one class find their composites by position";
  EXPECT_EQ(Comp<OnRequiredInventoryAutomateEntry>(ContainerType::REQUIRE_INVENTORY, "lock")->_jotDownDelay, 1.0f);
  EXPECT_EQ(Live(ContainerType::PICKABLE, "key"), nullptr) << "spent containers are not rebuilt";
  EXPECT_EQ(Live(ContainerType::ENTRY, "page"), nullptr);
  EXPECT_EQ(Live(ContainerType::REQUIRE_INVENTORY_WITH_TEXT, "chest"), nullptr);

  ctl->SaveAll("Scene1");
  // Compares the whole text. Any field lost, defaulted or put in another order on the way shows up
  // here, including those no other test looks at.
  EXPECT_EQ(Files::ReadAllText(File("Scene1_Editable.xml")).value_or(""), before);
}

TEST_F(InteractionTest, ResetPutsEveryMemberBackToItsPoolDefaults) {
  auto* lock = Live(ContainerType::REQUIRE_INVENTORY, "lock");
  auto* chest = Live(ContainerType::REQUIRE_INVENTORY_WITH_TEXT, "chest");
  auto* page = Live(ContainerType::ENTRY, "page");
  auto* automate = lock->GetComponent<OnRequiredInventoryAutomateEntry>();
  auto* anim = lock->GetComponent<AnimLinker>();
  // Belongs to the template and not to a record, so a reset must leave it alone. Clearing it would
  // change the behaviour of the slot's next user for good.
  anim->_backToGameOnSolved = true;
  // The forced return goes through each composite's Reset, which is the path a left room takes.
  lock->Activate(false, true);
  chest->Activate(false, true);
  page->Activate(false, true);
  EXPECT_EQ(lock->GetComponent<RequireInventory>()->_requiredInventoryName, "");
  // -1 stands for no position yet. The next restore sets it again.
  EXPECT_EQ(lock->GetComponent<RequireInventory>()->_componentIndex, -1);
  EXPECT_EQ(lock->GetComponent<Pickable>()->_pickableName, "");
  EXPECT_EQ(lock->GetComponent<SaveableValidator>()->_saveableType, ContainerType::EMPTY);
  EXPECT_EQ(anim->_animUniqueName, "");
  EXPECT_TRUE(anim->_backToGameOnSolved) << "configuration, kept";
  EXPECT_EQ(automate->_entryIndex, EntryName::EMPTY);
  EXPECT_EQ(automate->_entryType, EntryType::NOTE) << "the type is kept";
  EXPECT_EQ(automate->_jotDownDelay, 0.0f);
  // No record would bring this name back, so clearing it on reset would leave the linker without a
  // target from the second use on.
  EXPECT_EQ(lock->GetComponent<SoundLinker>()->_soundUniqueName, "hum") << "unsaved members keep their fields";
  auto* multi = chest->GetComponent<MultiRequireInventory>();
  // Two names went in, so two empty strings remain. The list of wrong items below is emptied
  // instead.
  EXPECT_EQ(multi->_requiredInventoryNames, (std::vector<std::string>{"", ""})) << "the list keeps its length";
  auto* text = chest->GetComponent<RequireInventoryText>();
  EXPECT_TRUE(text->_wrongInventories.empty());
  EXPECT_TRUE(text->_wrongInventoryTextIds.empty());
  EXPECT_EQ(text->_textId, "");
  auto* entry = page->GetComponent<Entriable>();
  EXPECT_EQ(entry->_diaryIndex, DiaryName::EMPTY);
  EXPECT_EQ(entry->_entryType, EntryType::DIARY);
  EXPECT_FALSE(page->gameObject()->activeSelf()) << "back in its pool";
}

}  // namespace

namespace {

// A container built in code (as a puzzle close-up would hold it) with one composite under test.
template <class T>
T* Standalone(const std::string& name, std::function<void(T&)> setup, SaveableContainerObject** out = nullptr) {
  // Becomes part of the engine's scene at once. The engine owns it, so a test that needs it gone
  // has to destroy it.
  auto* go = GameObject::Create(name);
  // Inactive during the setup, so the composite is configured and listed before its creation hooks
  // run.
  go->SetActive(false);
  auto* sc = go->AddComponent<SaveableContainerObject>();
  sc->_uniqueName = name;
  sc->_containerType = ContainerType::PUZZLE;
  auto* c = go->AddComponent<T>();
  setup(*c);
  // The only entry in the list and therefore position 0; no Recorder stands in front of it.
  sc->_components.emplace_back(c);
  // Activation links the composite to its container, which it needs to tell its own events from
  // those of others.
  go->SetActive(true);
  if (out) *out = sc;
  return c;
}

// One row of the linker table: what to build, which event to send through its container and what
// the target should then hear.
struct LinkCase {
  const char* what;
  // A function instead of a finished object, so each linker is built in its own round and is not
  // there to hear the others' events.
  std::function<Composite*()> make;
  ComponentEvent trigger;
  std::string target;  // expected "name:EVENT" heard by the target, empty for nothing
};

TEST_F(InteractionTest, EachLinkerSendsItsEventToItsTargetOnItsOwnTriggers) {
  using CE = ComponentEvent;
  using CT = ContainerType;
  // For several linkers a second row sends an event that looks close but must have no effect,
  // since reacting to too much is as wrong as reacting to nothing.
  std::vector<LinkCase> cases = {
      {"switch door", [] { return Standalone<SwitchableToGameSceneLinker>("l", [](auto& l) { l._toGameSceneUniqueName = "stairs"; }); },
       CE::PUZZLE_SOLVED, "stairs:SWITCH_TO_GAME_SCENE"},
      {"puzzle activator", [] { return Standalone<ToPuzzleSceneActivator>("l", [](auto& l) { l._toPuzzleSceneUniqueName = "hatch"; }); },
       CE::CORRECT_REQUIRE_INVENTORY, "hatch:SET_ACCESSIBLE_TO_PUZZLE_SCENE"},
      {"puzzle activator ignores entries", [] { return Standalone<ToPuzzleSceneActivator>("l", [](auto& l) { l._toPuzzleSceneUniqueName = "hatch"; }); },
       CE::ON_CLICK_ENTRY, ""},
      {"puzzle linker on entry", [] { return Standalone<ToPuzzleSceneLinker>("l", [](auto& l) { l._toPuzzleSceneUniqueName = "hatch"; }); },
       CE::ON_CLICK_ENTRY, "hatch:CHANGE_SOLVE_SPRITE"},
      {"play on awake", [] { return Standalone<AnimLinkerSetPlayOnAwake>("l", [](auto& l) { l._animUniqueName = "clockAnim"; }); },
       CE::PUZZLE_SOLVED, "clockAnim:PLAY_ANIMATION_ON_AWAKE"},
      {"background animation", [] { return Standalone<BGAnimLinker>("l", [](auto& l) { l._animUniqueName = "sky"; }); },
       CE::CORRECT_REQUIRE_INVENTORY, "sky:PLAY_ANIMATION"},
      {"multi-solved animation", [] { return Standalone<AnimLinkerOnMultiSolvedPuzzle>("l", [](auto& l) { l._animUniqueName = "clockAnim"; }); },
       CE::ON_MULTIPLE_PUZZLES_SOLVED, "clockAnim:PLAY_ANIMATION"},
      {"multi-solved animation ignores a single solve", [] { return Standalone<AnimLinkerOnMultiSolvedPuzzle>("l", [](auto& l) { l._animUniqueName = "clockAnim"; }); },
       CE::PUZZLE_SOLVED, ""},
      {"multi-solved image", [] { return Standalone<ImageActivatorOnMultiSolved>("l", [](auto& l) { l._saveableType = CT::ANIMATION; l._saveableUniqueName = "clockAnim"; l._setActive = true; }); },
       CE::ON_MULTIPLE_PUZZLES_SOLVED, "clockAnim:SET_ACTIVE"},
      {"multi-solved image ignores a pick", [] { return Standalone<ImageActivatorOnMultiSolved>("l", [](auto& l) { l._saveableType = CT::ANIMATION; l._saveableUniqueName = "clockAnim"; }); },
       CE::HAS_PICKED, ""},
      {"image activator on a required pickable", [] { return Standalone<ImageActivator>("l", [](auto& l) { l._saveableType = CT::STORY_TEXT; l._saveableUniqueName = "note"; }); },
       CE::SET_CURRENT_ITEM_REQUIRED_PICKABLE, "note:SET_INACTIVE"},
      {"clickable activator off", [] { return Standalone<ClickableActivator>("l", [](auto& l) { l._saveableType = CT::STORY_TEXT; l._saveableUniqueName = "note"; }); },
       CE::PUZZLE_SOLVED, "note:SET_UNCLICKABLE"},
      {"particle activator ignores the click of another type", [] { return Standalone<ParticleActivator>("l", [](auto& l) { l._uniqueName = "glow"; }); },
       CE::ON_CLICK_PICKABLE, ""},
      {"sound linker", [] { return Standalone<SoundLinker>("l", [](auto& l) { l._soundUniqueName = "hum"; }); },
       CE::PUZZLE_SOLVED, "hum:PLAY_AWAKE_LOOP_SOUND"},
  };
  for (auto& c : cases) {
    Composite* linker = c.make();
    // Set when the object was activated. Without it the linker could not recognise its own
    // container as the sender.
    auto* own = static_cast<SaveableContainerObject*>(linker->_parentContainer.get());
    ASSERT_NE(own, nullptr) << c.what;
    // The container under test has no Recorder, so whatever is noted from here on was heard by a
    // target in the room.
    recorded.heard.clear();
    // From another container: ignored.
    own->BroadcastEvent(c.trigger, Live(ContainerType::STORY_TEXT, "note"));
    EXPECT_TRUE(recorded.heard.empty()) << c.what;
    own->BroadcastEvent(c.trigger, own);
    if (c.target.empty())
      EXPECT_TRUE(recorded.heard.empty()) << c.what;
    else
      EXPECT_EQ(recorded.heard, std::vector<std::string>{c.target}) << c.what;
    // Removed before the next round, because all the rows use the same name for their container.
    Destroy(own->gameObject());
    Frames(1);
  }
}

TEST_F(InteractionTest, LinkersThatLeaveTheCloseUpShowTheGameScene) {
  // The close-up is opened first; from the game scene a return to it could not be seen.
  Tap(ContainerType::TO_PUZZLE_SCENE, "hatch");
  ASSERT_EQ(ctl->curActiveView.get(), puzzle);
  SaveableContainerObject* own = nullptr;
  // The flag for going back is set here by hand; the other parts of the test rely on the call
  // filling in the container pointer.
  Standalone<AnimLinker>("l", [](auto& l) { l._animUniqueName = "clockAnim"; l._backToGameOnSolved = true; }, &own);
  recorded.heard.clear();
  own->BroadcastEvent(ComponentEvent::PUZZLE_SOLVED, own);
  EXPECT_EQ(ctl->curActiveView.get(), game);
  EXPECT_EQ(recorded.heard, std::vector<std::string>{"clockAnim:PLAY_ANIMATION"});
  Destroy(own->gameObject());

  // The multi-solved animation also shakes the scene for six seconds.
  Seconds(0.6f);
  Tap(ContainerType::TO_PUZZLE_SCENE, "hatch");
  ASSERT_EQ(ctl->curActiveView.get(), puzzle);
  // The same pointer is filled again, now with the second container. The first one was destroyed
  // above.
  Standalone<AnimLinkerOnMultiSolvedPuzzle>("m", [](auto& l) { l._animUniqueName = "clockAnim"; l._backToGameOnSolved = true; }, &own);
  recorded.heard.clear();
  // Noted before the event, since the shake moves the controller's object and has to bring it back
  // exactly here.
  const Vec2 rest = ctl->gameObject()->rect().position();
  own->BroadcastEvent(ComponentEvent::ON_MULTIPLE_PUZZLES_SOLVED, own);
  EXPECT_EQ(recorded.heard, std::vector<std::string>{"clockAnim:PLAY_ANIMATION"});
  EXPECT_EQ(ctl->curActiveView.get(), game);
  bool moved = false;
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    auto p = ctl->gameObject()->rect().position();
    // Collected over 60 frames, because in a single frame the shaken object may happen to be at
    // its resting place.
    moved = moved || p.x != rest.x || p.y != rest.y;
  }
  EXPECT_TRUE(moved);
  // One second has been watched already, so this makes 6.2 s, just past the end of the shake.
  Seconds(5.2f);
  EXPECT_EQ(ctl->gameObject()->rect().position().x, rest.x) << "still at rest after the shake";
  EXPECT_EQ(ctl->gameObject()->rect().position().y, rest.y);
}

TEST_F(InteractionTest, RequirePickableTellsItsTreeWhenAsked) {
  SaveableContainerObject* own = nullptr;
  auto* req = Standalone<RequirePickable>("slot", [](auto&) {}, &own);
  // Added after the container was activated, so it has to be put in the list and registered by
  // hand or it would hear nothing.
  auto* act = own->gameObject()->AddComponent<ImageActivator>();
  act->_saveableType = ContainerType::STORY_TEXT;
  act->_saveableUniqueName = "note";
  act->_setActive = true;
  own->_components.emplace_back(act);
  act->RegisterParent(own);
  recorded.heard.clear();
  // With false the item is changed silently, which suits a change that the rest of the container
  // should not react to.
  req->SetCurrentItem("rope", false);
  EXPECT_EQ(req->_currentItem, "rope");
  EXPECT_TRUE(recorded.heard.empty());
  // With true the container's tree is told, and the activator passes it on to the note as
  // SET_ACTIVE.
  req->SetCurrentItem("gem", true);
  EXPECT_EQ(recorded.heard, std::vector<std::string>{"note:SET_ACTIVE"});
  auto rec = req->GetSaveableData();
  auto* saved = dynamic_cast<RequirePickableXmlData*>(rec.get());
  ASSERT_NE(saved, nullptr);
  // The later of the two items. The silent one was replaced, not kept beside it.
  EXPECT_EQ(saved->_currentItem, "gem");
  EXPECT_EQ(saved->_componentIndex, 0);
}

}  // namespace

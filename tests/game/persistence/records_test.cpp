/*
 * Checks that save records survive the trip to XML text and back, and that edits to a scene's
 * records touch just the ones meant. The helpers build a scene with one container per composite
 * record class, let a running counter vary the field values, and read text back into a persister
 * the caller owns. Several tests follow one path: fill a record, write it, read the text, compare
 * the two records and write again. Others pin exact text, the reader's errors, the default hints
 * and the update rules. The last one runs the same path over the scene files of the content folder
 * and compares two ways of reading them.
 */
#include <gtest/gtest.h>

#include <set>

#include "game/persistence/game_data.h"
#include "platform/xml/hex_color.h"
#include "platform/core/files.h"
#include "platform/xml/record_ops.h"

using platform::ValueKind;
using platform::ValueRef;

namespace {

// Every composite record class the scene files may name.
const std::vector<std::string> kCompositeRecords = {
    "CompositeXmlData", "AnimatableXmlData", "AnimLinkerXmlData", "BGMStopperXmlData", "ChangeableImageXmlData",
    "ClickableActivatorXmlData", "CounterSolvedPuzzleXmlData", "CounterSolvedPuzzleLinkerXmlData",
    "DrawableXmlData", "EntryXmlData", "FxableXmlData", "HintUpdaterXmlData", "ImageActivatorXmlData",
    "MapUpdaterXmlData", "MultiRequireInventoryXmlData", "MultiSpriteChangeableImageXmlData",
    "OnRequiredInventoryAutomateEntryXmlData", "ParticleTriggerXmlData", "PickableXmlData", "PuzzleableXmlData",
    "RequireInventoryXmlData", "RequireInventoryTextXmlData", "RequirePickableXmlData", "SaveableValidatorXmlData",
    "SFXStopperXmlData", "SoundXmlData", "SoundStopperXmlData", "SwitchableToGameSceneXmlData", "TextableXmlData",
    "ToGameSceneXmlData", "ToGameSceneLinkerXmlData", "ToPuzzleSceneXmlData", "ToPuzzleSceneLinkerXmlData",
    "TweenableXmlData"};

// Fills every field with a value other than its default, cycling through awkward floats and
// through absent / empty / awkward strings and lists.
struct Filler : platform::Reflector {
  // Goes up on each Fill call, nested ones included, so an optional and the value inside it see
  // different numbers. Using one Filler for several records carries the count on and varies their
  // values; a new one starts the same sequence again.
  int n = 0;
  void Visit(std::string_view, ValueRef v) override { Fill(v); }
  // Writes through the type description, so no record class has to be named here. If n is 2 when
  // an optional string comes up, the optional is handled at 3 and gets a value, and the string
  // inside it at 4 becomes strings[0], which is present but empty. A kind with no case still
  // advances n and is left as it was.
  void Fill(const ValueRef& v) {
    static const float floats[] = {0.1f, 1e-7f, 123456.79f, -0.f, 1e30f, -2.5f};
    static const char* strings[] = {"", "Key_Gold", "a<b>&\"c\"", " spaced "};
    const platform::TypeDesc* t = v.type;
    ++n;
    switch (t->kind) {
      case ValueKind::Bool: v.as<bool>() = true; break;
      // n = 2 gives -6 and n = 3 gives 1, so both signs appear and zero does not.
      case ValueKind::Int: v.as<int>() = n * 7 - 20; break;
      case ValueKind::UInt: v.as<uint32_t>() = static_cast<uint32_t>(n); break;
      // n = 9 picks index 3, -0.f, which == does not tell apart from 0.f.
      case ValueKind::Float: v.as<float>() = floats[n % 6]; break;
      case ValueKind::String: v.as<std::string>() = strings[n % 4]; break;
      case ValueKind::Enum: {
        auto& e = t->enumTable->entries();
        // The remainder keeps the index inside the table whatever its length, so a new enum member
        // needs no change here. The table must not be empty, or this divides by zero.
        t->enumSet(v.ptr, e[static_cast<size_t>(n) % e.size()].value);
        break;
      }
      case ValueKind::Color:
        // The cast wraps at 256: n = 9 gives 279 and so a byte of 23. The varying channels are
        // made from whole bytes because the text form, such as FFFFFFFF, has two hex digits per
        // channel, and a value between two bytes would not read back equal.
        v.as<platform::Color>() = {platform::xml::ByteToChannel(static_cast<uint8_t>(n * 31)), 0, 1,
                                   platform::xml::ByteToChannel(128)};
        break;
      case ValueKind::Optional:
        // Multiples of 5 leave no value. Otherwise optEmplace has to create the value first, since
        // Fill writes through the pointer it returns.
        if (n % 5 == 0) t->optReset(v.ptr);  // absent
        else Fill({t->optEmplace(v.ptr), t->element});
        break;
      case ValueKind::List: {
        // Taken before the elements are filled, since each of them advances n. A list met at n = 5
        // gets 2 elements, filled at 6 and 7 when nothing is nested in them.
        size_t len = static_cast<size_t>(n % 3);  // empty lists too
        t->listResize(v.ptr, len);
        for (size_t i = 0; i < len; ++i) Fill({t->listAt(v.ptr, i), t->element});
        break;
      }
      default: break;
    }
  }
};

// Creates each class by name through the registry and wraps it in a container of its own. One
// Filler runs through the background and all the composites, so their values keep changing. With
// 34 names and 24 lists, k = 24 to 33 go round to the first ten lists again, and no list stays
// empty. A name that yields no composite is reported and skipped without advancing k, which leaves
// the scene with fewer containers than names.
std::unique_ptr<SceneDataPersister> EveryRecordScene() {
  auto scene = std::make_unique<SceneDataPersister>();
  scene->SceneName = "Scene1";
  Filler f;
  scene->GameSceneBG.reflect(f);
  int k = 0;
  for (auto& name : kCompositeRecords) {
    SaveableContainerXmlData c;
    c._uniqueName = "Container_" + name;
    c._prefabName = "Prefab" + std::to_string(k);
    c._containerType = ContainerType::PICKABLE;
    c._isInvalid = k % 2 == 0;
    auto made = platform::TypeRegistry::Get().Create(name);
    // A null from Create and a record that is no composite both end as a null comp, so the one
    // check below covers both.
    auto* comp = dynamic_cast<CompositeXmlData*>(made.get());
    EXPECT_NE(comp, nullptr) << name << " is not a registered composite record";
    if (!comp) continue;
    // comp points at the object that made still owns, so ownership is given up here and taken over
    // by c._composites below. Releasing before the null check would leak a record of the wrong
    // kind.
    made.release();
    comp->reflect(f);
    c._composites.emplace_back(comp);
    // A second entry in each list makes the order of composites count in the comparison too.
    c._composites.push_back(MakeRecord<CompositeXmlData>(9));
    // Every third container, starting with k = 0, gets a child, so nesting is written and read as
    // well. Children do not add to RecordCount, which the first test expects to equal the number
    // of names.
    if (k % 3 == 0) c._children.push_back(Filled<SaveableContainerXmlData>([&](auto& r) {
      r._uniqueName = "Child_" + name;
      r._prefabName = "ChildPrefab";
      r._containerType = ContainerType::ENTRY;
      r._isInvalid = true;
    }));
    // Spread the containers over every list.
    auto* list = scene->Saveables[static_cast<size_t>(k) % scene->Saveables.size()];
    // Replaces the PICKABLE set above with a type that belongs to the chosen list, found by
    // comparing the list's address with the map's values. There is no break, so where two types
    // share a list the last one in map order is used.
    for (auto& [type, l] : scene->SaveablesDicts)
      if (l == list) c._containerType = type;
    list->push_back(std::move(c));
    ++k;
  }
  return scene;
}

// Hands the record to the caller, or null if the read left none. A failed EXPECT only notes the
// error and goes on, so callers ASSERT on the result before using it. The static_cast checks
// nothing: the root of the text must be a class derived from AbstractDataPersister.
std::unique_ptr<AbstractDataPersister> ReadBack(const std::string& text) {
  auto r = XMLDataSerializer::Read(text);
  EXPECT_TRUE(r) << r.error;
  return std::unique_ptr<AbstractDataPersister>(static_cast<AbstractDataPersister*>(r.record.release()));
}

}  // namespace

TEST(SaveRecords, EveryRecordClassReadsBackEqualAndRewritesByteForByte) {
  auto scene = EveryRecordScene();
  std::string text = XMLDataSerializer::Write(*scene);
  auto back = ReadBack(text);
  ASSERT_TRUE(back);
  std::string where;
  // Equality and rewriting catch different losses. A field the writer leaves out is missing from
  // both texts, which then match, but it shows up when the records are compared.
  EXPECT_TRUE(platform::xml::RecordsEqual(*scene, *back, &where)) << where;
  EXPECT_EQ(XMLDataSerializer::Write(*back), text);

  // The reader filled the very lists the views point at.
  auto& s = dynamic_cast<SceneDataPersister&>(*back);
  EXPECT_EQ(s.RecordCount(), kCompositeRecords.size());
  // These compare addresses, not contents. The views hold pointers to lists inside their own
  // record, so views copied over from another record would point at that record's lists and fail
  // here.
  EXPECT_EQ(s.Saveables.front(), &s.Pickables);
  EXPECT_EQ(s.SaveablesDicts.at(ContainerType::REQUIRE_INVENTORY_WITH_TEXT), &s.RequireInventoryWithTexts);
  EXPECT_EQ(s.Saveables.size(), 24u);
  // More types than lists, so two types must share one, while EMPTY has none.
  EXPECT_EQ(s.SaveablesDicts.size(), 25u);
  EXPECT_FALSE(s.SaveablesDicts.count(ContainerType::EMPTY));
  EXPECT_EQ(s.SaveablesDicts.at(ContainerType::MULTI_SPRITE_ADD_ON), &s.AddOnImages) << "multi-state pictures are add-on images";
  // Reset keeps every record.
  s.Reset();
  EXPECT_EQ(s.RecordCount(), kCompositeRecords.size());

  // The other documents too.
  PlayerDataPersister p;
  Filler f;
  p.reflect(f);
  HintsPersister h;
  h.Reset();
  // Needs Reset to have put at least four hints in the list. One hint now differs from the
  // defaults, so a reader that merely restored the defaults would be noticed.
  h._hints[3]._hasSolved = true;
  SettingsData st;
  // 0.1f has no exact binary form, so the written decimal must carry enough digits to give the
  // same float back.
  st._fxVolume = 0.1f;
  st._bgVolume = -0.f;
  st._language = "";
  // The list type is spelled out because the three pointers have different classes, and a plain
  // braced list could not be deduced.
  for (AbstractDataPersister* rec : std::initializer_list<AbstractDataPersister*>{&p, &h, &st}) {
    std::string t = XMLDataSerializer::Write(*rec);
    auto b = ReadBack(t);
    ASSERT_TRUE(b);
    EXPECT_TRUE(platform::xml::RecordsEqual(*rec, *b, &where)) << rec->TypeName() << ": " << where;
    EXPECT_EQ(XMLDataSerializer::Write(*b), t);
  }
}

TEST(SaveRecords, FreshPlayerWithOneItem) {
  PlayerDataPersister p;
  p.Reset();
  p._inventories.push_back(Filled<InventoryXmlData>([](auto& r) {
    r._spriteName = "Key_Gold";
    r._collectibleName = "Key_Gold";
  }));
  // The whole text is compared, so a renamed, added or moved field fails here. Attributes come
  // before child elements, the empty previousScene is still written, and a list without entries
  // becomes one self-closing tag. currentScene is Scene1 because Reset puts it there.
  EXPECT_EQ(XMLDataSerializer::Write(p),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
            "<AbstractDataPersister xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
            "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xsi:type=\"PlayerDataPersister\" previousScene=\"\" "
            "currentScene=\"Scene1\" burnManorCounter=\"0\" hasPlayedIntro=\"false\">\n"
            "  <inventories>\n"
            "    <inventory spriteName=\"Key_Gold\" collectibleName=\"Key_Gold\" />\n"
            "  </inventories>\n"
            "  <notes />\n"
            "  <diaries />\n"
            "  <openedScenes />\n"
            "</AbstractDataPersister>\n");
}

TEST(SaveRecords, AbsentAndEmptyStringsStayApartInEveryRecord) {
  // Written canonically, then each string attribute (or element) left out or set to "": reading
  // the text and writing it again gives it back unchanged, and the two read differently.
  PlayerDataPersister p;
  p.Reset();
  p._inventories.push_back(Filled<InventoryXmlData>([](auto& r) {
    r._spriteName = "Key_Gold";
    r._collectibleName = "Key_Gold";
  }));
  SettingsData st;
  st.Reset();
  HintsPersister h;
  h._hints.push_back(Filled<HintData>([](auto& r) {
    r._hintId = "HintA";
    r._textId = "hint_a";
  }));
  SceneDataPersister sc;
  sc.SceneName = "Scene1";
  sc.AddNewSaveables(Filled<SaveableContainerXmlData>([](auto& r) {
    r._uniqueName = "Key_1";
    r._prefabName = "PickableContainer";
    r._containerType = ContainerType::PICKABLE;
  }));
  // A fragment carries its leading space, or for the SceneName element its whole line with indent
  // and newline, so cutting it out leaves exactly what the writer gives for a record without the
  // value. For previousScene the written form is already the empty one, so present and empty are
  // the same text.
  struct Case {
    AbstractDataPersister* record;
    std::string present;  // as written
    std::string absent;   // the same text without the value
    std::string empty;    // with the value ""
  } cases[] = {
      {&p, " previousScene=\"\"", "", " previousScene=\"\""},
      {&p, " currentScene=\"Scene1\"", "", " currentScene=\"\""},
      {&p, " spriteName=\"Key_Gold\"", "", " spriteName=\"\""},
      {&p, " collectibleName=\"Key_Gold\"", "", " collectibleName=\"\""},
      {&st, " language=\"en\"", "", " language=\"\""},
      {&h, " hintId=\"HintA\"", "", " hintId=\"\""},
      {&h, " textId=\"hint_a\"", "", " textId=\"\""},
      {&sc, " uniqueName=\"Key_1\"", "", " uniqueName=\"\""},
      {&sc, " prefabName=\"PickableContainer\"", "", " prefabName=\"\""},
      {&sc, "  <SceneName>Scene1</SceneName>\n", "", "  <SceneName />\n"},
  };
  for (auto& c : cases) {
    std::string text = XMLDataSerializer::Write(*c.record);
    // find gives the first match, so a fragment must be unique in the text or come first at the
    // place meant.
    auto at = text.find(c.present);
    ASSERT_NE(at, std::string::npos) << c.present << " in\n" << text;
    std::string absent = text, empty = text;
    absent.replace(at, c.present.size(), c.absent);
    empty.replace(at, c.present.size(), c.empty);
    auto a = ReadBack(absent);
    auto e = ReadBack(empty);
    ASSERT_TRUE(a && e) << c.present;
    EXPECT_EQ(XMLDataSerializer::Write(*a), absent) << "left out stays out: " << c.present;
    EXPECT_EQ(XMLDataSerializer::Write(*e), empty) << "an empty value stays: " << c.present;
    // The comparison has to treat no value and an empty string as different, or the equality
    // checks in the other tests would miss one turning into the other.
    EXPECT_FALSE(platform::xml::RecordsEqual(*a, *e)) << c.present;
  }
}

TEST(SaveRecords, PickedUpItemInItsScene) {
  SceneDataPersister s;
  s.SceneName = "Scene1";
  s.GameSceneBG._spriteName = "BG_Hall";
  SaveableContainerXmlData c;
  c._uniqueName = "Key_Gold_1";
  c._prefabName = "PickableContainer";
  c._containerType = ContainerType::PICKABLE;
  c._isInvalid = true;
  // The first argument becomes the component index, seen as componentIndex="1" in the text below.
  c._composites.push_back(MakeRecord<DrawableXmlData>(1, [&](DrawableXmlData& r) {
    r._spriteName = "Key_Gold";
    r._width = 120.f;
    r._height = 80.f;
    r._x = -10.5f;
    r._y = 20.f;
    r._color = platform::Color(1, 1, 1, 1);
  }));
  c._composites.push_back(MakeRecord<PickableXmlData>(2, [](PickableXmlData& r) {
    r._pickableName = "Key_Gold";
    r._hasPicked = true;
  }));
  // Files the container by its _containerType, so PICKABLE puts it in Pickables. c is moved from
  // and must not be used after this.
  s.AddNewSaveables(std::move(c));
  std::string text = XMLDataSerializer::Write(s);
  // One unbroken stretch, from the scene's type to the first empty list, so nothing may come
  // between its parts. The background carries no xsi:type, as its class is fixed by its field,
  // while each composite names its own. Whole floats are written without a decimal point, 120.f as
  // 120, and four channels of 1 give FFFFFFFF.
  EXPECT_NE(text.find("xsi:type=\"SceneDataPersister\">\n  <SceneName>Scene1</SceneName>\n"
                      "  <GameSceneBG componentIndex=\"0\" spriteName=\"BG_Hall\" width=\"0\" height=\"0\" x=\"0\" "
                      "y=\"0\" color=\"FFFFFFFF\" disabledOnAwake=\"false\" rotation=\"0\" unclickable=\"false\" />\n"
                      "  <Pickables>\n"
                      "    <Pickable uniqueName=\"Key_Gold_1\" prefabName=\"PickableContainer\" containerType=\"PICKABLE\" isInvalid=\"true\">\n"
                      "      <Children />\n"
                      "      <Composites>\n"
                      "        <Composite xsi:type=\"DrawableXmlData\" componentIndex=\"1\" spriteName=\"Key_Gold\" width=\"120\" "
                      "height=\"80\" x=\"-10.5\" y=\"20\" color=\"FFFFFFFF\" disabledOnAwake=\"false\" rotation=\"0\" unclickable=\"false\" />\n"
                      "        <Composite xsi:type=\"PickableXmlData\" componentIndex=\"2\" pickableName=\"Key_Gold\" hasPicked=\"true\" />\n"
                      "      </Composites>\n"
                      "    </Pickable>\n"
                      "  </Pickables>\n"
                      "  <ToGameScenes />\n"),
            std::string::npos)
      << text;
  // The 24 lists, in order, each written even when empty.
  size_t last = 0;
  // Each search starts at the beginning of the text, and its position must lie beyond the previous
  // one, which proves the order. Pickables is looked for as an open tag because it holds the item;
  // the other lists are empty and self-closing.
  for (const char* list : {"<Pickables>", "<ToGameScenes />", "<BackToGameScenes />", "<ToPuzzleScenes />",
                           "<StoryTexts />", "<Entries />", "<PuzzleObjects />", "<FXs />", "<Tweens />",
                           "<OverlayImages />", "<Animatables />", "<RequireInventories />", "<OverlayPuzzles />",
                           "<AddOnImages />", "<BGAnimations />", "<CounterSolvedPuzzles />", "<Sounds />",
                           "<ParticleTriggers />", "<BehindAnimImages />", "<SwitchableToGameScenes />",
                           "<MapUpdaters />", "<BGMStoppers />", "<SFXStoppers />", "<RequireInventoryWithTexts />"}) {
    size_t at = text.find(list);
    ASSERT_NE(at, std::string::npos) << list;
    EXPECT_GT(at, last) << list;
    last = at;
  }
}

// The attribute names belong to the file format, not to the C++ fields. _setInvalid = true is
// written as setValid="true", with the value not inverted, and the two scene links spell
// isInaccesible and isInaccessible differently. Renaming an attribute to match its field would
// change the written files and lose the value when reading those that carry the present name.
TEST(SaveRecords, AttributeNamesThatDifferFromTheirFields) {
  ToGameSceneLinkerXmlData linker;
  linker._componentIndex = 3;
  linker._toGameSceneUniqueName = "Door_Hall";
  ToGameSceneXmlData toGame;
  toGame._componentIndex = 1;
  toGame._toGameScene = "Scene2";
  toGame._isInaccesible = true;
  ToPuzzleSceneXmlData toPuzzle;
  toPuzzle._componentIndex = 1;
  toPuzzle._toPuzzleScene = "Clock";
  toPuzzle._isInaccessible = true;
  ChangeableImageXmlData changeable;
  changeable._movableOnChange = true;
  SaveableValidatorXmlData validator;
  validator._saveableType = ContainerType::PUZZLE;
  validator._saveableUniqueName = "Box";
  validator._setInvalid = true;
  struct Case {
    CompositeXmlData* rec;
    const char* fragment;
  } cases[] = {
      {&linker, "xsi:type=\"ToGameSceneLinkerXmlData\" componentIndex=\"3\" toPuzzleSceneUniqueName=\"Door_Hall\""},
      {&toGame, "toGameScene=\"Scene2\" isInaccesible=\"true\""},
      {&toPuzzle, "toPuzzleScene=\"Clock\" isInaccessible=\"true\""},
      {&changeable, "unclickable=\"false\" changedSpritePosX=\"0\""},  // base attributes first
      {&changeable, "movablePosOnChange=\"true\""},
      {&validator, "saveableType=\"PUZZLE\" saveableUniqueName=\"Box\" setValid=\"true\""},
  };
  // Each case gets a new scene, so its fragment cannot come from another case's record.
  for (auto& c : cases) {
    SceneDataPersister s;
    SaveableContainerXmlData con;
    con._uniqueName = "A";
    con._prefabName = "P";
    con._containerType = ContainerType::PUZZLE;
    // The cases point at local objects, while a container owns its composites and deletes them, so
    // it is given a copy. The copy keeps the real class behind the base pointer, as the xsi:type
    // in the linker's fragment shows.
    con._composites.push_back(platform::xml::CloneAs(*c.rec));
    s.AddNewSaveables(std::move(con));
    EXPECT_NE(XMLDataSerializer::Write(s).find(c.fragment), std::string::npos) << c.fragment;
  }
  // The linker's target is read from that attribute only.
  auto read = [](const char* attr) {
    std::string text = std::string(
                           "<AbstractDataPersister xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                           "xsi:type=\"SceneDataPersister\"><PuzzleObjects><PuzzleObject containerType=\"PUZZLE\"><Composites>"
                           "<Composite xsi:type=\"ToGameSceneLinkerXmlData\" ") +
                       attr + "=\"Door_Hall\"/></Composites></PuzzleObject></PuzzleObjects></AbstractDataPersister>";
    auto r = XMLDataSerializer::Read(text);
    EXPECT_TRUE(r) << r.error;
    auto& s = dynamic_cast<SceneDataPersister&>(*r.record);
    return dynamic_cast<ToGameSceneLinkerXmlData&>(*s.PuzzleObjects.at(0)._composites.at(0))._toGameSceneUniqueName;
  };
  EXPECT_EQ(read("toPuzzleSceneUniqueName"), "Door_Hall");
  // The field's own name is no attribute: the read still succeeds, and the target stays without a
  // value.
  EXPECT_EQ(read("toGameSceneUniqueName"), std::nullopt);
}

TEST(SaveRecords, CompositeWithoutTypeIsPlainAndUnknownTypeIsAnError) {
  const char* head =
      "<AbstractDataPersister xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:type=\"SceneDataPersister\">"
      "<Pickables><Pickable containerType=\"PICKABLE\"><Composites>";
  const char* tail = "</Composites></Pickable></Pickables></AbstractDataPersister>";
  auto r = XMLDataSerializer::Read(std::string(head) + "<Composite componentIndex=\"4\"/>" + tail);
  ASSERT_TRUE(r) << r.error;
  auto& comp = *dynamic_cast<SceneDataPersister&>(*r.record).Pickables.at(0)._composites.at(0);
  // typeid on the reference gives the real class, so a subclass fails here, where a dynamic_cast
  // would let it through.
  EXPECT_EQ(typeid(comp), typeid(CompositeXmlData));
  EXPECT_EQ(comp._componentIndex, 4);

  // Three different mistakes: a record class that is no composite, a type that is no record, and a
  // name that belongs to nothing.
  for (const char* bad : {"SceneDataPersister", "GameData", "NoSuchXmlData"}) {
    auto e = XMLDataSerializer::Read(std::string(head) + "<Composite xsi:type=\"" + bad + "\"/>" + tail);
    EXPECT_FALSE(e) << bad;
    // The message must lead to the element at fault, with its index counted from 0.
    EXPECT_NE(e.error.find("Composites/Composite[0]"), std::string::npos) << e.error;
  }
  // A component type is not a record, even at the root.
  auto g = XMLDataSerializer::Read(
      "<AbstractDataPersister xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:type=\"GameData\"/>");
  EXPECT_FALSE(g);
}

TEST(SaveRecords, HintDefaults) {
  HintsPersister h;
  h.Reset();
  // Changes the list in two ways, one hint solved and one added, so the second Reset has to
  // rebuild it and not just clear some flags.
  h.UpdateHint("HintPuzzleHarp");
  h._hints.push_back(Filled<HintData>([](auto& r) {
    r._hintId = "Extra";
    r._textId = "hint_Extra";
    r._hasSolved = true;
  }));
  h.Reset();
  ASSERT_EQ(h._hints.size(), 55u);
  int withImage = 0;
  std::set<std::string> ids;
  for (auto& e : h._hints) {
    EXPECT_FALSE(e._hasSolved);
    // substr(4) drops the leading "Hint", so HintPuzzleHarp must go with hint_PuzzleHarp.
    EXPECT_EQ(e._textId, "hint_" + e._hintId.substr(4));
    withImage += e._hasImage;
    ids.insert(e._hintId);
  }
  EXPECT_EQ(withImage, 27);
  // A set drops duplicates, so 55 ids from 55 hints means that none repeats. GetHint and
  // UpdateHint address hints by this id.
  EXPECT_EQ(ids.size(), 55u);
  EXPECT_EQ(h._hints.front()._hintId, "HintPuzzleSwapTiles");
  EXPECT_EQ(h._hints.front()._textId, "hint_PuzzleSwapTiles");
  EXPECT_EQ(h._hints.back()._hintId, "HintPuzzleBirdsAndSeeds");
  EXPECT_FALSE(h.GetHint("HintPuzzleGateCutter")->_hasImage);
  EXPECT_TRUE(h.GetHint("HintPuzzleBirdsAndSeeds")->_hasImage);
  // An unknown id gives null, so callers have to test the pointer before using it.
  EXPECT_EQ(h.GetHint("Nope"), nullptr);
  h.UpdateHint("HintPuzzleLamp");
  h.UpdateHint("Nope");
  EXPECT_TRUE(h.GetHint("HintPuzzleLamp")->_hasSolved);
}

TEST(SceneRecordOps, AddAndUpdateSaveables) {
  auto named = [](const char* name, ContainerType type) {
    return Filled<SaveableContainerXmlData>([&](auto& r) {
      r._uniqueName = name;
      r._prefabName = "P";
      r._containerType = type;
    });
  };
  SceneDataPersister s;
  s.AddNewSaveables(named("Lamp", ContainerType::ANIMATION));
  s.AddNewSaveables(named("Lamp", ContainerType::EMPTY));  // no list: dropped
  s.AddNewSaveables(named("Other", ContainerType::ANIMATION));
  // The same type and name filed in a second list (as hand-edited files may be).
  s.Sounds.push_back(named("Lamp", ContainerType::ANIMATION));
  s.Sounds.push_back(named("Lamp", ContainerType::SOUND));
  // Two in Animatables and two in Sounds; the EMPTY one is not counted.
  EXPECT_EQ(s.RecordCount(), 4u);

  SaveableContainerXmlData update;
  update._uniqueName = "Lamp";
  update._prefabName = "New";
  update._containerType = ContainerType::ANIMATION;
  update._isInvalid = true;
  update._composites.push_back(std::make_unique<AnimatableXmlData>());
  // An update is matched on type and name together, and in lists other than the one its type maps
  // to. So Sounds[0], which is filed there as ANIMATION, changes along with Animatables[0].
  s.UpdateSaveables(update);
  EXPECT_EQ(s.Animatables[0]._prefabName, "New");
  EXPECT_TRUE(s.Animatables[0]._isInvalid);
  ASSERT_EQ(s.Animatables[0]._composites.size(), 1u);
  EXPECT_EQ(s.Sounds[0]._prefabName, "New");
  // Each container owns its composites, so every match needs a copy of its own.
  EXPECT_NE(s.Sounds[0]._composites[0].get(), s.Animatables[0]._composites[0].get());
  EXPECT_EQ(s.Animatables[1]._prefabName, "P");  // other name
  EXPECT_EQ(s.Sounds[1]._prefabName, "P");       // other type

  // An update that matches nothing is ignored, not added.
  s.UpdateSaveables(named("Nowhere", ContainerType::ANIMATION));
  EXPECT_EQ(s.RecordCount(), 4u);
}

TEST(SceneRecordOps, UpdateSpecificComponentKeepsTheReplacedIndex) {
  SceneDataPersister s;
  // Positions and component indices differ here: positions 0 to 3 hold the indices 1, 2, 4 and 5,
  // so code that mixes the two up fails below.
  SaveableContainerXmlData c;
  c._uniqueName = "Chest";
  c._prefabName = "P";
  c._containerType = ContainerType::PUZZLE;
  c._composites.push_back(std::make_unique<DrawableXmlData>());
  c._composites.back()->_componentIndex = 1;
  c._composites.push_back(std::make_unique<ChangeableImageXmlData>());  // a subclass is another type
  c._composites.back()->_componentIndex = 2;
  c._composites.push_back(MakeRecord<PuzzleableXmlData>(4));
  c._composites.push_back(MakeRecord<PuzzleableXmlData>(5));
  // The child repeats the parent's name and type and gets a composite of the class patched below,
  // so a search that went down into children would be caught.
  c._children.push_back(Filled<SaveableContainerXmlData>([](auto& r) {
    r._uniqueName = "Chest";
    r._prefabName = "P";
    r._containerType = ContainerType::PUZZLE;
  }));
  c._children[0]._composites.push_back(MakeRecord<PuzzleableXmlData>(0));
  // Passed as a copy both times, so the two records have separate composites and a patch to the
  // first cannot show up in the second.
  s.AddNewSaveables(c);
  s.AddNewSaveables(c);  // a second record with the same name: only the first is patched

  PuzzleableXmlData solved;
  // No composite in the container has index 99, so finding 4 afterwards shows that the replaced
  // index was kept. The caller's own record must still say 99 at the end.
  solved._componentIndex = 99;
  solved._hasSolved = true;
  s.UpdateSpecificComponent(ContainerType::PUZZLE, "Chest", solved);
  // A reference into the list, usable to the end of the test because no container is added after
  // this point.
  auto& first = s.PuzzleObjects[0];
  auto* p = dynamic_cast<PuzzleableXmlData*>(first._composites[2].get());
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->_hasSolved);
  EXPECT_EQ(p->_componentIndex, 4);
  // The patch goes to the first composite of the class; a second one in the same container is left
  // alone.
  EXPECT_FALSE(dynamic_cast<PuzzleableXmlData&>(*first._composites[3])._hasSolved);
  EXPECT_FALSE(dynamic_cast<PuzzleableXmlData&>(*first._children[0]._composites[0])._hasSolved);
  EXPECT_FALSE(dynamic_cast<PuzzleableXmlData&>(*s.PuzzleObjects[1]._composites[2])._hasSolved);
  EXPECT_EQ(solved._componentIndex, 99);

  DrawableXmlData d;
  d._spriteName = "Open";
  s.UpdateSpecificComponent(ContainerType::PUZZLE, "Chest", d);
  EXPECT_EQ(dynamic_cast<DrawableXmlData&>(*first._composites[0])._spriteName, "Open");
  EXPECT_EQ(first._composites[0]->_componentIndex, 1);
  // The patch went to the plain drawable at position 0. The changeable image after it, a subclass,
  // still has no sprite name.
  EXPECT_FALSE(dynamic_cast<ChangeableImageXmlData&>(*first._composites[1])._spriteName.has_value());

  // No composite of that type, a wrong container type, an unknown name: nothing changes.
  std::string before = XMLDataSerializer::Write(s);
  s.UpdateSpecificComponent(ContainerType::PUZZLE, "Chest", SoundXmlData());
  s.UpdateSpecificComponent(ContainerType::PICKABLE, "Chest", solved);
  s.UpdateSpecificComponent(ContainerType::PUZZLE, "Nope", solved);
  // Comparing the whole written text catches a change in any written field of either container.
  EXPECT_EQ(XMLDataSerializer::Write(s), before);

  // The result is a position in the vector, not a component index: the changeable image is at 1
  // although its index is 2. No match gives -1, so test the result before using it to index.
  EXPECT_EQ(SceneDataPersister::GetComponentDataIndex(first._composites, ChangeableImageXmlData()), 1);
  EXPECT_EQ(SceneDataPersister::GetComponentDataIndex(first._composites, TextableXmlData()), -1);
}

TEST(SaveRecords, ShippedFixedScenesAreCanonical) {
  std::string dir = std::string(ESCAPE_SOURCE_DIR) + "/content/Resources/XmlData";
  int seen = 0;
  for (auto& name : platform::Files::ListDirectory(dir)) {
    std::string text = platform::Files::ReadAllText(dir + "/" + name).value_or("");
    auto r = XMLDataSerializer::Read(text);
    ASSERT_TRUE(r) << name << ": " << r.error;
    auto* s = dynamic_cast<SceneDataPersister*>(r.record.get());
    // Everything in the folder must be a scene; another kind of record or a stray file fails the
    // test.
    ASSERT_NE(s, nullptr) << name;
    // The name inside the file and the file's own name must agree: SceneName Scene1 belongs in
    // Scene1.xml.
    EXPECT_EQ(s->SceneName + ".xml", name);
    // Equal bytes are required, so a scene edited by hand must keep the writer's order, spacing
    // and number format.
    EXPECT_EQ(XMLDataSerializer::Write(*s), text) << name << " is not in the written form";
    // Read through the library's tree (as with warnings), the file gives the same records.
    auto viaTree = XMLDataSerializer::Read(text, {.collectWarnings = true});
    ASSERT_TRUE(viaTree) << name << ": " << viaTree.error;
    std::string where;
    EXPECT_TRUE(platform::xml::RecordsEqual(*r.record, *viaTree.record, &where)) << name << ": " << where;
    ++seen;
  }
  // Without this, an empty folder would pass with no file checked.
  EXPECT_GE(seen, 2);
}

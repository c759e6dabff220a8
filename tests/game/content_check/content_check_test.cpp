// The content linter on a small content folder written per test: clean content gives no line,
// and each kind of fault, planted alone, gives its own line and no errors beyond those it implies.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>

#include "game/content_check/content_check.h"
#include "game/audio/game_audio.h"
#include "game/persistence/game_constant.h"
#include "game/persistence/game_data.h"
#include "game/scene/containers.h"
#include "platform/core/files.h"
#include "platform/core/resources.h"
#include "support/test_support.h"

using namespace platform;
using content_check::Severity;

namespace {

// The pieces of a content folder that the cases change before it is written.
struct Content {
  // Cases change this by text replacement, so its spacing and line breaks count as much as its
  // content.
  std::string gameplay;  // Scenes/Gameplay.json
  // Keyed by the path below Resources, extension included. Erasing an entry before Check() is how
  // a case plants a missing file.
  std::map<std::string, std::string> resources;
  // Each code becomes one localized_texts file; erasing a whole code leaves that language without
  // a table.
  std::map<std::string, std::map<std::string, std::string>> texts;  // code -> id -> text
  // Changed in memory by the cases and turned into XML only in Check().
  std::unique_ptr<SceneDataPersister> scene = std::make_unique<SceneDataPersister>();  // XmlData/Scene1.xml
  // The text to find, then its replacement; an empty first part means no change. It plants what
  // the records cannot hold, such as attributes they do not know.
  std::pair<std::string, std::string> xmlEdit;  // a change to the written scene file's text
  // The path below Resources of a picture that Check() writes itself, Sheets/Items.png or
  // BG/Hall.png; empty cuts nothing.
  std::string truncatedPng;  // a picture whose file is cut short after its header
};

constexpr const char* kGameplay = R"({"name": "Gameplay", "objects": [
  {"name": "Sprites", "components": [{"type": "SpriteCollection", "Atlases": ["Sheets/Items"]}]},
  {"name": "Templates", "active": false, "children": [
    {"name": "PickableContainer", "components": [
      {"type": "SaveableContainerObject", "_containerType": "PICKABLE", "_components": [
        {"ref": "Templates/PickableContainer", "component": "Clickable"},
        {"ref": "Templates/PickableContainer", "component": "PickableImage"},
        {"ref": "Templates/PickableContainer", "component": "Pickable"}]},
      {"type": "Clickable"}, {"type": "Image"},
      {"type": "PickableImage", "_image": {"ref": "Templates/PickableContainer", "component": "Image"}},
      {"type": "Pickable"}]},
    {"name": "DoorContainer", "components": [
      {"type": "SaveableContainerObject", "_containerType": "TO_GAME_SCENE", "_components": [
        {"ref": "Templates/DoorContainer", "component": "ToGameScene"},
        {"ref": "Templates/DoorContainer", "component": "SoundComposite"}]},
      {"type": "ToGameScene"}, {"type": "SoundComposite", "_soundName": "creak"}]},
    {"name": "ZoomContainer", "components": [
      {"type": "SaveableContainerObject", "_containerType": "TO_PUZZLE_SCENE", "_components": [
        {"ref": "Templates/ZoomContainer", "component": "ToPuzzleScene"}]},
      {"type": "ToPuzzleScene"}]},
    {"name": "OverlayContainer", "components": [
      {"type": "OverlayPuzzleContainerObject", "_containerType": "OVERLAY_PUZZLE", "_components": []}]}]},
  {"name": "Pools", "children": [
    {"name": "Pickables", "components": [{"type": "ItemsPool", "_template": {"ref": "Templates/PickableContainer"}, "_itemType": "PICKABLE"}]},
    {"name": "Doors", "components": [{"type": "ItemsPool", "_template": {"ref": "Templates/DoorContainer"}, "_itemType": "TO_GAME_SCENE"}]},
    {"name": "Zooms", "components": [{"type": "ItemsPool", "_template": {"ref": "Templates/ZoomContainer"}, "_itemType": "TO_PUZZLE_SCENE"}]},
    {"name": "Overlays", "components": [{"type": "ItemsPool", "_template": {"ref": "Templates/OverlayContainer"}, "_itemType": "OVERLAY_PUZZLE"}]}]},
  {"name": "Canvas", "children": [
    {"name": "Title", "components": [{"type": "Text"}, {"type": "LocalizedText", "_textId": "title"}]},
    {"name": "Door", "components": [{"type": "Animator", "controller": "Anims/Door"}]},
    {"name": "Hall", "components": [{"type": "MapUnit", "_sceneId": "Scene1"}]}]}
]})";

constexpr const char* kClock = R"({"name": "Clock", "components": [
  {"type": "SaveableContainerObject", "_containerType": "PUZZLE", "_components": [{"ref": ".", "component": "Puzzleable"}]},
  {"type": "Puzzleable"}]})";

// Changes the first occurrence only, so the text to find must be long enough to be unique. If it
// is absent the test fails but goes on with the text unchanged; this keeps a planted fault from
// silently vanishing when the fixture's wording changes.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
  auto at = s.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

// The object is static because a reference to it is returned. The scene needs no records, only its
// name, to count as the finale file.
SceneDataPersister& Finale() {
  static SceneDataPersister finale;
  finale.SceneName = "Scene85";
  return finale;
}

class ContentCheckTest : public testing_support::EngineTest {
 protected:
  // Builds content that gives no line at all. The fault cases depend on this: each changes one
  // thing and counts the errors, so a flaw added here would shift the count in every one of them.
  ContentCheckTest() {
    c.gameplay = kGameplay;
    c.resources["Puzzles/Clock.json"] = kClock;
    // The controller that the Animator on Canvas/Door names.
    c.resources["Anims/Door.json"] = R"({"states": [{"name": "Shut"}]})";
    // The door's template names creak and its record names bell, so each of the two sound cases
    // breaks one and leaves the other valid. Empty files are enough, because the clean content
    // passes with them.
    c.resources["Sounds/FX/creak.wav"] = "";
    c.resources["Sounds/FX/bell.wav"] = "";
    // No record or template here names these clips. The linter looks for the pick-up sound all the
    // same, as the case that erases it shows.
    for (std::string clip : {std::string(GameConstant::PICK_UP_SOUND_NAME), std::string("diary_entry"), std::string("book_open"),
                             std::string("page_turn")})
      c.resources["Sounds/FX/" + clip + ".wav"] = "";
    c.resources["XmlData/Scene85.xml"] = XMLDataSerializer::Write(Finale());
    // The track names come from the manager's own table, so a track added there gets its file here
    // without a change to this test.
    BGMManager music;
    for (auto& level : music._bgms)
      for (auto& track : level) c.resources["Sounds/BGM/" + track._name + ".wav"] = "";
    // Two frames of 4 by 4 side by side fill the 8 by 4 page drawn in Check(). The first is the
    // item's picture, found as the item name plus "_Inventory"; the second is the sprite the key's
    // record draws.
    c.resources["Sheets/Items.sheet.json"] =
        R"({"frames": [{"name": "Key_Brass_Inventory", "rect": [0, 0, 4, 4]}, {"name": "key", "rect": [4, 0, 4, 4]}]})";
    // The default hints supply the text ids to fill in below, so a new default hint does not turn
    // the clean content faulty.
    HintsPersister hints;
    hints.Reset();
    // Every language gets the same ids, as an id missing from one table would give a warning and
    // the clean content must have none.
    for (auto& [language, code] : GameConstant::LOCALIZED_LANGUAGES) {
      auto& t = c.texts[code];
      t["title"] = "Title " + code;
      t["Key_Brass"] = "Key " + code;
      // No record uses this item yet. It has a name but no picture, so the case that switches the
      // key to Coin gives one error and not two.
      t["Coin"] = "Coin " + code;
      for (const char* id : {"pick_inventory_prefix", "alert_yes", "alert_no", "alert_reset_game", "diary_finale"}) t[id] = id;
      for (auto& h : hints._hints) t[h._textId] = "Hint " + code;
    }
    SceneDataPersister& scene = *c.scene;
    scene.SceneName = "Scene1";
    scene.GameSceneBG._spriteName = "Hall";
    SaveableContainerXmlData key;
    key._uniqueName = "Hall_Key";
    key._prefabName = "PickableContainer";
    key._containerType = ContainerType::PICKABLE;
    auto drawable = std::make_unique<DrawableXmlData>();
    // The place of PickableImage in the template's list. Clickable at 0 gets no record, which is
    // not a fault.
    drawable->_componentIndex = 1;
    drawable->_spriteName = "key";
    key._composites.push_back(std::move(drawable));
    // Index 2 is Pickable in the same list. The case that plants 3 expects the message to give
    // back this 2.
    key._composites.push_back(MakeRecord<PickableXmlData>(2, [](PickableXmlData& r) {
      r._pickableName = "Key_Brass";
    }));
    scene.Pickables.push_back(std::move(key));
    SaveableContainerXmlData door;
    door._uniqueName = "Hall_Door";
    door._prefabName = "DoorContainer";
    door._containerType = ContainerType::TO_GAME_SCENE;
    // The door leads back to its own scene, so the fixture needs no second room for the target to
    // exist.
    door._composites.push_back(MakeRecord<ToGameSceneXmlData>(0, [](ToGameSceneXmlData& r) {
      r._toGameScene = "Scene1";
    }));
    // Composite 1 of the door template, after ToGameScene at 0.
    door._composites.push_back(MakeRecord<SoundXmlData>(1, [](SoundXmlData& r) {
      r._soundName = "bell";
      r._loopCount = 1;
    }));
    scene.ToGameScenes.push_back(std::move(door));
    SaveableContainerXmlData overlay;
    overlay._uniqueName = "Hall_Clock";
    overlay._prefabName = "OverlayContainer";
    overlay._containerType = ContainerType::OVERLAY_PUZZLE;
    // A close-up held as a child of the overlay. Its template is looked up as Puzzles/Clock and
    // not among the templates of the gameplay scene, and its faults are reported under the path
    // Hall_Clock/Clock.
    SaveableContainerXmlData clock;
    clock._uniqueName = "Clock";
    clock._prefabName = "Clock";
    clock._containerType = ContainerType::PUZZLE;
    clock._composites.push_back(MakeRecord<PuzzleableXmlData>(0));
    overlay._children.push_back(std::move(clock));
    scene.OverlayPuzzles.push_back(std::move(overlay));
    // The same template used by a record of its own, outside an overlay, so both ways of making a
    // close-up are checked.
    SaveableContainerXmlData closeUp;
    closeUp._uniqueName = "Desk_Clock";
    closeUp._prefabName = "Clock";
    closeUp._containerType = ContainerType::PUZZLE;
    closeUp._composites.push_back(MakeRecord<PuzzleableXmlData>(0));
    scene.PuzzleObjects.push_back(std::move(closeUp));
    SaveableContainerXmlData zoom;
    zoom._uniqueName = "Hall_Desk";
    zoom._prefabName = "ZoomContainer";
    zoom._containerType = ContainerType::TO_PUZZLE_SCENE;
    // The target is Clock, the prefab name of the record above, and not its unique name
    // Desk_Clock.
    zoom._composites.push_back(MakeRecord<ToPuzzleSceneXmlData>(0, [](ToPuzzleSceneXmlData& r) {
      r._toPuzzleScene = "Clock";
    }));
    scene.ToPuzzleScenes.push_back(std::move(zoom));
  }

  // The empty text file written first supplies the path, and the picture then replaces it. The
  // surface stays blank, as the tests need only its size and that it decodes. A failed ASSERT
  // leaves this helper alone; the calling test goes on.
  void WritePng(const std::string& rel, int w, int h) {
    std::string path = WriteResource(rel, "");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0);
    SDL_FreeSurface(s);
  }

  // Writes the content to disk and runs the linter on it. Cases must make their changes before
  // this call. A later call in the same test overwrites the files but does not delete those whose
  // entries were erased in between.
  content_check::Report Check() {
    WriteScene("Gameplay", c.gameplay);
    for (auto& [rel, text] : c.resources) WriteResource(rel, text);
    for (auto& [code, table] : c.texts) {
      std::string json = "{\n";
      // The text starts as a brace and a line break, two characters, so the first entry gets no
      // comma before it. Ids and texts go in unescaped and must hold no quotes or backslashes.
      for (auto& [id, text] : table) json += (json.size() > 2 ? ",\n" : "") + ("  \"" + id + "\": \"" + text + "\"");
      WriteResource("localized_texts_" + code + ".txt", json + "\n}\n");
    }
    WritePng("Sheets/Items.png", 8, 4);
    WritePng("BG/Hall.png", 8, 4);
    // Has to follow the calls that write the pictures, which would otherwise restore the file.
    if (!c.truncatedPng.empty()) {
      std::string path = content.path() + "/Resources/" + c.truncatedPng;
      auto bytes = Files::ReadAllText(path);
      // A file of 40 bytes or fewer would not be shortened. The PNG signature takes 8 bytes and
      // the header chunk 25, so 40 bytes keep the picture's size readable but stop 7 bytes into
      // what follows.
      EXPECT_TRUE(bytes && bytes->size() > 40);
      if (bytes) {
        EXPECT_TRUE(Files::WriteAllText(path, bytes->substr(0, 40)));  // the header and no pixels
      }
    }
    std::string xml = XMLDataSerializer::Write(*c.scene);
    // Applied to the finished XML, so the text to find must be spelt as the serializer writes it.
    if (!c.xmlEdit.first.empty()) xml = Replace(xml, c.xmlEdit.first, c.xmlEdit.second);
    WriteResource("XmlData/Scene1.xml", xml);
    return content_check::CheckContent();
  }

  static std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (auto& l : lines) out += l + "\n";
    return out;
  }

  Content c;
};

TEST_F(ContentCheckTest, CleanContentGivesNoLine) {
  auto report = Check();
  EXPECT_TRUE(report.problems.empty()) << Joined(report.Lines(Severity::Error)) << Joined(report.Lines(Severity::Warning));
  // The trees are Scenes/Gameplay.json and Puzzles/Clock.json, the scenes Scene1.xml and
  // Scene85.xml. Sheets, sounds, animation controllers and text tables do not count.
  EXPECT_EQ(report.filesChecked, 4) << "two trees and two fixed scenes";
}

// Returns the fixture's own key record, not a copy, so a change through it reaches the written
// scene.
SaveableContainerXmlData& Pickable(Content& c) { return c.scene->Pickables.front(); }

struct Case {
  // Also becomes part of the test's name, with other characters turned into underscores, so two
  // names may not differ in punctuation alone.
  const char* name;
  // Runs on the fixture's content before anything is written.
  std::function<void(Content&)> plant;
  const char* line;  // a fragment of the error expected
  int errors = 1;    // how many errors the fault gives in all
};

// GoogleTest finds this by the argument's type and uses it in its messages; without it a case
// would be shown as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Each case runs on a newly built fixture, so the faults never add up.
class ContentFaultTest : public ContentCheckTest, public ::testing::WithParamInterface<Case> {};

TEST_P(ContentFaultTest, GivesItsOwnLine) {
  GetParam().plant(c);
  auto report = Check();
  auto errors = report.Lines(Severity::Error);
  // The exact count is what shows that a fault brings no further lines; the search below only
  // shows that the wanted one is among them.
  EXPECT_EQ(report.Errors(), GetParam().errors) << Joined(errors);
  bool found = false;
  for (auto& l : errors) found = found || l.find(GetParam().line) != std::string::npos;
  EXPECT_TRUE(found) << "wanted: " << GetParam().line << "\ngot:\n" << Joined(errors);
}

// The close-up opener of the fixture takes taps (its template gets the tap entry point).
void TakeTaps(Content& c) {
  // Adds the component and the reference to it, since a composite counts only when the container
  // lists it. The reference goes after ToPuzzleScene, which so keeps index 0, the one Hall_Desk's
  // record uses.
  c.gameplay = Replace(c.gameplay, "{\"ref\": \"Templates/ZoomContainer\", \"component\": \"ToPuzzleScene\"}]},\n      {\"type\": \"ToPuzzleScene\"}]}",
                       "{\"ref\": \"Templates/ZoomContainer\", \"component\": \"ToPuzzleScene\"}, "
                       "{\"ref\": \"Templates/ZoomContainer\", \"component\": \"Clickable\"}]},\n      {\"type\": \"ToPuzzleScene\"}, {\"type\": \"Clickable\"}]}");
}

// The casts rely on the order in which the fixture adds its records: the key holds the drawable at
// 0 and the pickable at 1, the door its target at 0 and its sound at 1. Changing that order there
// would make these casts wrong without a compile error. A number after the fragment is the full
// count of errors, given where one fault implies others.
const Case kCases[] = {
      {"sprite of a record", [](Content& c) { static_cast<DrawableXmlData&>(*Pickable(c)._composites[0])._spriteName = "lamp"; },
       "XmlData/Scene1.xml: Hall_Key: DrawableXmlData.spriteName: unknown sprite 'lamp'"},
      {"background sprite", [](Content& c) { c.scene->GameSceneBG._spriteName = "Cellar"; },
       "XmlData/Scene1.xml: GameSceneBG.spriteName: unknown sprite 'Cellar'"},
      {"sound of a record", [](Content& c) { static_cast<SoundXmlData&>(*c.scene->ToGameScenes[0]._composites[1])._soundName = "gong"; },
       "Hall_Door: SoundXmlData.soundName: unknown sound 'gong'"},
      {"sound of a template", [](Content& c) { c.gameplay = Replace(c.gameplay, "\"creak\"", "\"squeak\""); },
       "Scenes/Gameplay.json: Templates/DoorContainer: SoundComposite._soundName: unknown sound 'squeak'"},
      {"text id of a component", [](Content& c) { c.gameplay = Replace(c.gameplay, "\"title\"", "\"headline\""); },
       "Scenes/Gameplay.json: Canvas/Title: LocalizedText._textId: unknown text id 'headline'"},
      {"text only in other tables", [](Content& c) { c.texts["en"].erase("title"); },
       "Canvas/Title: LocalizedText._textId: unknown text id 'title'"},
      {"animation controller", [](Content& c) { c.gameplay = Replace(c.gameplay, "Anims/Door", "Anims/Gate"); },
       "Canvas/Door: Animator.controller: unknown animation controller 'Anims/Gate'"},
      {"scene of a door", [](Content& c) { static_cast<ToGameSceneXmlData&>(*c.scene->ToGameScenes[0]._composites[0])._toGameScene = "Scene9"; },
       "ToGameSceneXmlData.toGameScene: unknown scene 'Scene9'"},
      {"item without a picture", [](Content& c) { static_cast<PickableXmlData&>(*Pickable(c)._composites[1])._pickableName = "Coin"; },
       "PickableXmlData.pickableName: item 'Coin' has no sprite 'Coin_Inventory' or 'Coin'"},
      {"item without a name", [](Content& c) { c.texts["en"].erase("Key_Brass"); },
       "PickableXmlData.pickableName: item 'Key_Brass' has no text id of its name"},
      {"sprite sheet", [](Content& c) { c.gameplay = Replace(c.gameplay, "[\"Sheets/Items\"]", "[\"Sheets/Items\", \"Sheets/Gone\"]"); },
       "SpriteCollection lists sprite sheet 'Sheets/Gone', which does not exist"},
      {"sheet page that cannot be decoded", [](Content& c) { c.truncatedPng = "Sheets/Items.png"; },
       "sprite sheet 'Sheets/Items': its page Items.png cannot be decoded"},
      {"background that cannot be decoded", [](Content& c) { c.truncatedPng = "BG/Hall.png"; },
       "background picture BG/Hall cannot be decoded"},
      {"unknown template", [](Content& c) { Pickable(c)._prefabName = "ChestContainer"; },
       "XmlData/Scene1.xml: Hall_Key: unknown template 'ChestContainer'"},
      {"another pool's template", [](Content& c) { Pickable(c)._prefabName = "DoorContainer"; },
       "Hall_Key: template 'DoorContainer' is not the one the PICKABLE pool makes ('PickableContainer')"},
      {"repeated unique name", [](Content& c) { c.scene->ToGameScenes[0]._uniqueName = "Hall_Key"; },
       "XmlData/Scene1.xml: unique name 'Hall_Key' repeats (2 records)"},
      {"repeat inside a close-up", [](Content& c) { c.scene->OverlayPuzzles[0]._children[0]._uniqueName = "Hall_Clock"; },
       "unique name 'Hall_Clock' repeats"},
      {"order naming a missing piece",
       [](Content& c) {
         // The order lists pieces 1 and 3 while the board has a single bell, and the error names
         // 3. No record opens this puzzle, so the case also shows that tree files are checked
         // without being referred to.
         c.resources["Puzzles/Chimes.json"] = R"({"name": "Chimes", "children": [{"name": "Board",
           "components": [{"type": "SelectObjectByOrder", "_solverList": [1, 3]}],
           "children": [{"name": "Bell", "components": [{"type": "IndexClickedObject"}]}]}]})";
       },
       "Puzzles/Chimes.json: Chimes/Board: SelectObjectByOrder: SelectObjectByOrder on Board: solver list names piece 3 that does not exist"},
      {"bell door without bells",
       [](Content& c) {
         // The switch positions are filled in, so the missing bells are the only thing wrong.
         c.resources["Puzzles/Bells.json"] = R"({"name": "Bells", "components": [{"type": "PuzzleDoorS6", "_switchPositionYs": [0, 10]}]})";
       },
       "PuzzleDoorS6 on Bells: no bells"},
      {"type without a pool",
       [](Content& c) { c.scene->StoryTexts.push_back(Filled<SaveableContainerXmlData>([](auto& r) {
         // The gameplay scene has pools for four container types and STORY_TEXT is not among them.
         // The template NoteContainer does not exist either, but the expected count of one shows
         // that this is not reported on top.
         r._uniqueName = "Hall_Note";
         r._prefabName = "NoteContainer";
         r._containerType = ContainerType::STORY_TEXT;
       })); },
       "XmlData/Scene1.xml: container type STORY_TEXT has no pool (records: Hall_Note)"},
      {"record of no composite",
       [](Content& c) { Pickable(c)._composites[1] = MakeRecord<TextableXmlData>(2); },
       "Hall_Key: record xsi:type \"TextableXmlData\" matches no composite of template 'PickableContainer'"},
      {"record at another index", [](Content& c) { Pickable(c)._composites[1]->_componentIndex = 3; },
       "Hall_Key: record xsi:type \"PickableXmlData\" has componentIndex 3, but template 'PickableContainer' has that composite at 2"},
      {"close-up record of no composite",
       [](Content& c) { c.scene->OverlayPuzzles[0]._children[0]._composites[0] = MakeRecord<PickableXmlData>(0); },
       "Hall_Clock/Clock: record xsi:type \"PickableXmlData\" matches no composite of template 'Puzzles/Clock'"},
      {"close-up template", [](Content& c) { c.scene->OverlayPuzzles[0]._children[0]._prefabName = "Harp"; },
       "Hall_Clock/Clock: close-up template 'Puzzles/Harp' is missing or broken"},
      {"close-up of a puzzle record", [](Content& c) { c.scene->PuzzleObjects[0]._composites[0]->_componentIndex = 1; },
       "Desk_Clock: record xsi:type \"PuzzleableXmlData\" has componentIndex 1, but template 'Puzzles/Clock' has that composite at 0"},
      {"puzzle record without template", [](Content& c) { c.scene->PuzzleObjects[0]._prefabName = "Harp"; },
       "Desk_Clock: close-up template 'Puzzles/Harp' is missing", 2},
      {"close-up to open", [](Content& c) { static_cast<ToPuzzleSceneXmlData&>(*c.scene->ToPuzzleScenes[0]._composites[0])._toPuzzleScene = "Safe"; },
       "Hall_Desk: ToPuzzleSceneXmlData.toPuzzleScene: no close-up 'Safe' among the scene's PUZZLE records"},
      {"linker target",
       // The record writes its target as "toPuzzleSceneUniqueName", as the save files always have.
       [](Content& c) { Pickable(c)._composites.push_back(MakeRecord<ToGameSceneLinkerXmlData>(3, [](ToGameSceneLinkerXmlData& r) {
         // The misspelt target is the fault meant. The second error comes from the record itself:
         // the template's composites end at index 2 and none of them is a linker.
         r._toGameSceneUniqueName = "Hall_Dor";
       })); },
       "Hall_Key: ToGameSceneLinkerXmlData.toPuzzleSceneUniqueName: no container 'Hall_Dor' in this scene", 2},
      {"hint of an updater",
       [](Content& c) { Pickable(c)._composites.push_back(MakeRecord<HintUpdaterXmlData>(3, [](HintUpdaterXmlData& r) {
         // Two errors for the same reason as the linker: the unknown hint, and a record for which
         // the template has no composite.
         r._hintId = "NoSuchHint";
       })); },
       "Hall_Key: HintUpdaterXmlData.hintId: unknown hint 'NoSuchHint' (not among the default hints)", 2},
      {"map place of an updater",
       [](Content& c) { Pickable(c)._composites.push_back(MakeRecord<MapUpdaterXmlData>(3, [](MapUpdaterXmlData& r) {
         // The fixture's map has a unit for Scene1 only. The record again matches no composite,
         // which makes the second error.
         r._sceneId = "Scene2";
       })); },
       "Hall_Key: MapUpdaterXmlData.sceneId: no map unit 'Scene2' on the map", 2},
      {"pool of the wrong type", [](Content& c) { c.gameplay = Replace(c.gameplay, "\"_itemType\": \"TO_GAME_SCENE\"", "\"_itemType\": \"SOUND\""); },
       "Pools/Doors: ItemsPool makes SOUND but its template 'DoorContainer' is a TO_GAME_SCENE", 2},
      {"music of a level", [](Content& c) { c.resources.erase("Sounds/BGM/menu_music.wav"); },
       "Sounds/BGM: no clip 'menu_music' (the music of level 0)"},
      {"pick-up sound", [](Content& c) { c.resources.erase("Sounds/FX/pickup_item.wav"); }, "Sounds/FX: no clip 'pickup_item'"},
      {"unknown attributes",
       [](Content& c) { c.xmlEdit = {"pickableName=\"Key_Brass\"", "pickableName=\"Key_Brass\" picked=\"yes\" hue=\"red\""}; },
       "Pickables/Pickable[0]/Composites/Composite[1]': unknown attributes 'picked', 'hue'"},
      {"texts the game shows", [](Content& c) { c.texts["en"].erase("alert_reset_game"); },
       "localized_texts_en: no text 'alert_reset_game', which the game shows"},
      {"finale scene", [](Content& c) { c.resources.erase("XmlData/Scene85.xml"); }, "XmlData: no fixed scene file 'Scene85.xml'"},
      {"missing table", [](Content& c) { c.texts.erase("sv"); }, "localized_texts_sv: text table for swedish is missing"},
      {"container listed as its own child",
       [](Content& c) {
         // The reference "." makes the container its own child, the shortest possible loop.
         // Puzzleable keeps index 0, so the scene's records still match.
         c.resources["Puzzles/Clock.json"] = Replace(kClock, "\"_components\": [{\"ref\": \".\", \"component\": \"Puzzleable\"}]",
                                                     "\"_components\": [{\"ref\": \".\", \"component\": \"Puzzleable\"}], "
                                                     "\"_children\": [{\"ref\": \".\", \"component\": \"SaveableContainerObject\"}]");
       },
       "Puzzles/Clock.json: Clock/.: SaveableContainerObject: _children leads back to this container; the game ignores that link"},
      {"rotating piece without positions",
       [](Content& c) { c.resources["Puzzles/Clock.json"] = Replace(kClock, "{\"type\": \"Puzzleable\"}",
                                                                    "{\"type\": \"Puzzleable\"}, {\"type\": \"Image\"}, "
                                                                    "{\"type\": \"RotateClick\", \"_totalRotationIndex\": 0}"); },
       "Puzzles/Clock.json: Clock/.: RotateClick: no positions (_totalRotationIndex 0), the piece cannot turn"},
      {"cycling piece without children",
       [](Content& c) { c.resources["Puzzles/Clock.json"] = Replace(kClock, "{\"type\": \"Puzzleable\"}",
                                                                    "{\"type\": \"Puzzleable\"}, {\"type\": \"MultipleChildObject\"}"); },
       "Clock/.: MultipleChildObject: no children, the piece cannot change"},
      {"clock with uneven presets and no hands",
       [](Content& c) { c.resources["Puzzles/Clock.json"] = Replace(kClock, "{\"type\": \"Puzzleable\"}",
                                                                    "{\"type\": \"Puzzleable\"}, {\"type\": \"ClockAnimation\", "
                                                                    "\"_hourTargetList\": [0, 3], \"_minuteTargetList\": [0, 0, 5]}"); },
       "Clock/.: ClockAnimation: hour and minute presets differ in number", 3},
      {"chess board with no pieces and its answer off the board",
       [](Content& c) { c.resources["Puzzles/Clock.json"] = Replace(kClock, "{\"type\": \"Puzzleable\"}",
                                                                    "{\"type\": \"Puzzleable\"}, {\"type\": \"ChessBoard\", \"_answerCol\": 9}"); },
       "Clock/.: ChessBoard: the answer square (9, 0) is off the board", 4},
      {"tappable thing without a name",
       [](Content& c) { TakeTaps(c); },
       "XmlData/Scene1.xml: Hall_Desk: tappable TO_PUZZLE_SCENE 'Hall_Desk' has no name for the hotspot reveal (text id "
       "'hotspot_Hall_Desk' is missing)"},
      {"hotspot name misspelt",
       [](Content& c) {
         // Without this the desk takes no taps and needs no name, so the misspelt one would go
         // unnoticed.
         TakeTaps(c);
         // One letter short of hotspot_Hall_Desk, close enough for the suggestion in the message.
         // It goes into each table, so no language lacks it.
         for (auto& [code, table] : c.texts) table["hotspot_Hall_Dsk"] = "Desk " + code;
       },
       "Hall_Desk: tappable TO_PUZZLE_SCENE 'Hall_Desk' has no name for the hotspot reveal (text id 'hotspot_Hall_Desk' is "
       "missing) (did you mean 'hotspot_Hall_Dsk'?)"},
      {"tappable part of a close-up without a name",
       [](Content& c) {
         // The lock counts as tappable because its own container lists a Clickable. Its name comes
         // from the tree and not from a scene record, so the error is placed in the puzzle file.
         // The root keeps Puzzleable at 0 for the records that use this template.
         c.resources["Puzzles/Clock.json"] = R"({"name": "Clock", "components": [
           {"type": "SaveableContainerObject", "_containerType": "PUZZLE", "_components": [{"ref": ".", "component": "Puzzleable"}]},
           {"type": "Puzzleable"}],
           "children": [{"name": "Lock", "components": [
             {"type": "SaveableContainerObject", "_uniqueName": "Clock_Lock", "_containerType": "REQUIRE_INVENTORY",
              "_components": [{"ref": "Lock", "component": "Clickable"}]},
             {"type": "Image"}, {"type": "Clickable"}]}]})";
       },
       "Puzzles/Clock.json: Clock/Lock: tappable REQUIRE_INVENTORY 'Clock_Lock' has no name for the hotspot reveal"},
      // The scene's controller localises the texts on its list; the title is left out of it.
      {"text left out of the controller's list",
       [](Content& c) {
         // The plain fixture has no controller, so its title is not held against a list. An empty
         // list is enough to make the title a fault.
         c.gameplay = Replace(c.gameplay, "{\"name\": \"Canvas\", \"children\"",
                              "{\"name\": \"Canvas\", \"components\": [{\"type\": \"SubsceneController\", \"_localizedTexts\": []}], \"children\"");
       },
       "Scenes/Gameplay.json: Canvas/Title: LocalizedText: text 'title' is not in the _localizedTexts of SubsceneController on Canvas "
       "(the list that sets the scene's texts in the player's language): add {\"ref\": \"Canvas/Title\", \"component\": \"LocalizedText\"}"},
      // One line at the cause: not the references to the missing component, nor the close-ups
      // that then could not be made from the template.
      {"broken tree", [](Content& c) { c.resources["Puzzles/Clock.json"] = Replace(kClock, "{\"type\": \"Puzzleable\"}", "{\"type\": \"Puzzle_able\"}"); },
       "Puzzles/Clock.json:3: Clock [Puzzle_able]: unknown component type 'Puzzle_able' (did you mean 'Puzzleable'?)"},
      // A scene that does not load has no pools or map: the records it would take are not told.
      {"unknown type in the gameplay scene", [](Content& c) { c.gameplay = Replace(c.gameplay, "{\"type\": \"Pickable\"}]}", "{\"type\": \"Pickabel\"}]}"); },
       "Scenes/Gameplay.json:11: Templates/PickableContainer [Pickabel]: unknown component type 'Pickabel' (did you mean 'Pickable'?)"},
      {"template that is not there", [](Content& c) { c.gameplay = Replace(c.gameplay, "{\"name\": \"Door\",", "{\"template\": \"Puzzles/Clok\"}, {\"name\": \"Door\","); },
       "Scenes/Gameplay.json:30: Canvas/GameObject: template 'Puzzles/Clok' could not be loaded (no file Resources/Puzzles/Clok.json; did you mean 'Puzzles/Clock'?)"},
};

INSTANTIATE_TEST_SUITE_P(Faults, ContentFaultTest, ::testing::ValuesIn(kCases), [](const auto& info) {
  // GoogleTest accepts only letters, digits and underscores here: "sprite of a record" becomes
  // sprite_of_a_record. The cast keeps isalnum defined for characters with a negative value.
  std::string n;
  for (char ch : std::string(info.param.name)) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return n;
});

// A text on the controller's list, or on a list that localises itself, is where it should be.
TEST_F(ContentCheckTest, TextsOnALocalisingListGiveNoLine) {
  for (const char* list : {R"({"type": "SubsceneController", "_localizedTexts": [{"ref": "Canvas/Title", "component": "LocalizedText"}]})",
                           R"({"type": "SubsceneController"}, {"type": "AutoLocalizedTexts", "_localizedTexts": [{"ref": "Canvas/Title", "component": "LocalizedText"}]})"}) {
    // Starts again from the constant, because the text replaced below is gone once a list has been
    // put in.
    c.gameplay = kGameplay;
    c.gameplay = Replace(c.gameplay, "{\"name\": \"Canvas\", \"children\"", std::string("{\"name\": \"Canvas\", \"components\": [") + list + "], \"children\"");
    auto report = Check();
    EXPECT_EQ(report.Errors(), 0) << list << "\n" << Joined(report.Lines(Severity::Error));
  }
}

// A tappable thing is named by "hotspot_" + its unique name, a pick-up also by its item's name
// (the fixture's key has only that).
TEST_F(ContentCheckTest, TappableThingsNamedByTheirTextsGiveNoLine) {
  // On its own this gives an error, as the case of the tappable thing without a name shows; the
  // text added next is what clears it.
  TakeTaps(c);
  // Added in each language because the check below also refuses warnings.
  for (auto& [code, table] : c.texts) table["hotspot_Hall_Desk"] = "Desk " + code;
  auto report = Check();
  EXPECT_TRUE(report.problems.empty()) << Joined(report.Lines(Severity::Error)) << Joined(report.Lines(Severity::Warning));
}

// One line per text id, naming the languages it lacks.
TEST_F(ContentCheckTest, TextsMissingFromOtherTablesAreWarningsOnlyOneLinePerText) {
  // The fixture gives all languages the same ids, so each gap below is made here. Key_Brass is
  // missing from two tables and has its English text, which makes it a warning and not an error.
  c.texts["de"].erase("Key_Brass");
  c.texts["sv"].erase("Key_Brass");
  // An id with no English text is reported the other way round, by naming the languages that do
  // have it.
  c.texts["jp"]["stray"] = "only here";
  c.texts["fr"]["stray"] = "ici";
  // The title stays in English and Italian, so the warning names the other ten languages.
  for (auto& [code, table] : c.texts)
    if (code != "en" && code != "it") table.erase("title");
  auto report = Check();
  EXPECT_EQ(report.Errors(), 0) << Joined(report.Lines(Severity::Error));
  // The whole list is compared, order included. Languages come in the order of the game's own list
  // and not of this map, which would put ch first.
  EXPECT_EQ(report.Lines(Severity::Warning),
            (std::vector<std::string>{
                "warning: localized_texts: text id 'Key_Brass' is missing in de, sv (English is shown)",
                "warning: localized_texts: text id 'title' is missing in es, pt, fr, de, ch, jp, ru, nl, sv, da (English is shown)",
                "warning: localized_texts_en: text id 'stray' has no English text (given only in fr, jp; the others show \"??\")"}));
  // Clears the Italian text too, then gives English its title back, so the message changes from a
  // list of languages to "every language but English".
  for (auto& [code, table] : c.texts) table.erase("title");
  c.texts["en"]["title"] = "Hall";
  // The first check has already read the text tables; the second must read the rewritten files and
  // not what was kept from them.
  Resources::ClearCache();
  EXPECT_EQ(Check().Lines(Severity::Warning)[1],
            "warning: localized_texts: text id 'title' is missing in every language but English (English is shown)");
}

// The author edits the layout, not the scene file built from it: a record's fault is placed at
// the line where the layout gives that record its unique name.
TEST_F(ContentCheckTest, FaultsOfABuiltSceneAreLocatedInItsLayout) {
  // The name stands on the third line of the layout, with uneven spacing around it, so finding it
  // cannot depend on one way of formatting. The door has no unique name here.
  content.Write("Layouts/Scene1.json", "{ \"name\": \"Scene1\", \"objects\": [\n  { \"name\": \"Door\" },\n"
                                       "  { \"set\": { \"SaveableContainerObject\": {  \"_uniqueName\" :\"Hall_Key\" } } } ] }\n");
  static_cast<DrawableXmlData&>(*Pickable(c)._composites[0])._spriteName = "lamp";
  // A second fault in the same scene, one that belongs to two records and not to one place.
  c.scene->ToGameScenes[0]._uniqueName = "Hall_Key";
  auto errors = Check().Lines(Severity::Error);
  ASSERT_EQ(errors.size(), 2u) << Joined(errors);
  // Cuts off what the linter may add in brackets, so the test fixes only the place and the fault.
  EXPECT_EQ(errors[0].substr(0, errors[0].find(" (")),
            "Layouts/Scene1.json:3: Hall_Key: DrawableXmlData.spriteName: unknown sprite 'lamp'");
  // No line number here, unlike the fault of a single record above.
  EXPECT_EQ(errors[1], "Layouts/Scene1.json: unique name 'Hall_Key' repeats (2 records)");
}

}  // namespace

namespace {

// The linter asks every composite of a pool template for its record on an inert copy; no
// composite type may crash it, whatever it holds.
TEST_F(ContentCheckTest, EveryCompositeTypeCanBeAskedForItsRecord) {
  std::string comps, refs;
  int count = 0;
  // Goes through the types registered in this test program, so a new composite type is covered
  // without being listed here.
  for (auto* e : TypeRegistry::Get().All()) {
    if (!e->isComponent) continue;
    auto made = e->create();
    // An object has to be made to learn whether it is a composite; other components cannot stand
    // in a container's _components list and are passed over.
    if (!dynamic_cast<Composite*>(made.get())) continue;
    ++count;
    // Begins with a comma, as it continues the list of components after Pickable.
    comps += ", {\"type\": \"" + e->name + "\"}";
    // Here the first entry has no comma; the replacement below supplies it.
    refs += std::string(refs.empty() ? "" : ", ") + "{\"ref\": \"Templates/PickableContainer\", \"component\": \"" + e->name + "\"}";
  }
  // The new entries go after the existing ones in both lists, so the key's records still find
  // PickableImage at 1 and Pickable at 2.
  c.gameplay = Replace(c.gameplay, R"({"type": "Pickable"}]},)", R"({"type": "Pickable"})" + comps + "]},");
  c.gameplay = Replace(c.gameplay, R"({"ref": "Templates/PickableContainer", "component": "Pickable"}]},)",
                       R"({"ref": "Templates/PickableContainer", "component": "Pickable"}, )" + refs + "]},");
  // A lower bound and not an exact number, so new types do not break the test while the loss of a
  // whole group of them does.
  EXPECT_GT(count, 60) << "the linter links every module of composites";
  auto report = Check();
  // The added components have no values set, so errors about the gameplay scene are accepted here.
  // Only a line about a scene file fails the test.
  for (auto& l : report.Lines(Severity::Error))
    EXPECT_EQ(l.find("XmlData/"), std::string::npos) << "the records still find their composites: " << l;
}

}  // namespace

namespace {

// A file that cannot be read gives an empty text, which then fails the search for a record in the
// test below.
std::string ReadFile(const std::string& path) {
  auto t = Files::ReadAllText(path);
  return t ? *t : std::string();
}

// A broken copy of the demo: the faults planted in it are caught on top of whatever the demo
// itself reports today.
TEST_F(ContentCheckTest, BrokenCopyOfTheDemoIsCaught) {
  // The fixture's own content is not used here, as Check() is never called; the linter sees only
  // the copied demo.
  std::filesystem::copy(testing_support::SourceDir() + "/content", content.path(),
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  // Taken before anything is broken, so errors the demo already has are not mistaken for planted
  // ones.
  auto before = content_check::CheckContent().Lines(Severity::Error);

  std::string scenePath = content.path() + "/Resources/XmlData/Scene1.xml";
  std::string xml = ReadFile(scenePath);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(xml, m, std::regex(R"re(xsi:type="PickableXmlData" componentIndex="(\d+)")re")));
  // Replaces only the digits caught by the group, so the rest of the record stays as it was. The
  // match points into the old text and must not be used after this.
  xml.replace(static_cast<size_t>(m.position(1)), static_cast<size_t>(m.length(1)), "9");
  // Unique names in the order in which the file has them. Two are needed, since the second is
  // overwritten with the first to make a repeat.
  std::vector<std::string> names;
  const std::regex uniqueName(R"re(uniqueName="([^"]+)")re");
  for (std::sregex_iterator it(xml.begin(), xml.end(), uniqueName), end; it != end; ++it)
    names.push_back((*it)[1]);
  ASSERT_GE(names.size(), 2u);
  // Done on the text that already holds the wrong index, so one write plants both faults.
  xml = Replace(xml, "uniqueName=\"" + names[1] + "\"", "uniqueName=\"" + names[0] + "\"");
  ASSERT_TRUE(Files::WriteAllText(scenePath, xml));
  const std::string clip = content.path() + "/Resources/Sounds/FX/" + std::string(GameConstant::PICK_UP_SOUND_NAME);
  // The clip may be in either format. The second deletion is tried only if the first finds
  // nothing, and the test stops if neither succeeds.
  ASSERT_TRUE(Files::Delete(clip + ".ogg") || Files::Delete(clip + ".wav"));
  // The first run has read from this folder; without this the second could be answered from what
  // was kept and miss the changes.
  Resources::ClearCache();

  auto after = content_check::CheckContent().Lines(Severity::Error);
  // Compared by the whole line, so an old error whose wording or place changes would count as new.
  // That does no harm, as only the wanted faults are looked for.
  std::vector<std::string> added;
  for (auto& l : after)
    if (std::find(before.begin(), before.end(), l) == before.end()) added.push_back(l);
  // The edit was made in Scene1.xml, yet the repeat is expected under Layouts/Scene1.json, because
  // the demo's scene has a layout and faults are placed there.
  for (const std::string& fault : {std::string("record xsi:type \"PickableXmlData\" has componentIndex 9"),
                                   "Layouts/Scene1.json: unique name '" + names[0] + "' repeats",
                                   "Sounds/FX: no clip '" + std::string(GameConstant::PICK_UP_SOUND_NAME) + "'"}) {
    bool found = false;
    for (auto& l : added) found = found || l.find(fault) != std::string::npos;
    EXPECT_TRUE(found) << "wanted: " << fault << "\nnew lines:\n" << Joined(added);
  }
}

}  // namespace

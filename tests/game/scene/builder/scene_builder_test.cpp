// Building a scene file from an authored layout: the records and their lists, the two files,
// and the tool's answers to good and bad layouts.
#include <gtest/gtest.h>

#include <sstream>

#include "game/flow/items_pool.h"
#include "game/persistence/game_data.h"
#include "platform/core/resources.h"
#include "game/scene/ambient/effect_composites.h"
#include "game/scene/ambient/sound_composites.h"
#include "game/scene/builder/scene_builder.h"
#include "platform/core/files.h"
#include "support/test_support.h"

using namespace platform;

namespace {

// A background whose record is a drawable one.
class BackdropTestComposite : public SavingComposite<DrawableXmlData> {
 public:
  std::string _sprite;
  void reflect(Reflector& r) override { r.field("_sprite", _sprite); }

 protected:
  // Only the sprite name and a fixed width are written. The width has no field behind it, so
  // finding 1136 in the built file shows that this method filled the background record.
  void Save(DrawableXmlData& rec) const override {
    rec._spriteName = _sprite;
    rec._width = 1136;
  }
  // A record without a sprite name gives an empty string. The width is not read back, as Save
  // writes it anew.
  void Restore(const DrawableXmlData& rec) override { _sprite = rec._spriteName.value_or(""); }
};
// Layouts name the component by this registered string and not by the C++ class name, both as a
// type and in references.
PLATFORM_REGISTER_TYPE(BackdropTestComposite, "BuilderTestBackdrop");

// The reference "." means the object itself. Clickable is listed beside the sound although it
// saves nothing, so the record of a bell holds one composite. The template has no unique name,
// which leaves each instance to set its own.
constexpr const char* kBell = R"({"name": "Bell", "components": [
  {"type": "SaveableContainerObject", "_containerType": "SOUND",
   "_components": [{"ref": ".", "component": "SoundComposite"}, {"ref": ".", "component": "Clickable"}]},
  {"type": "SoundComposite", "_soundName": "bell"}, {"type": "Clickable"}]})";
// The template gives no effect type. Layout sets FOGGY on its instance, so that value in the built
// file proves that the override was applied.
constexpr const char* kSky = R"({"name": "Sky", "components": [
  {"type": "SaveableContainerObject", "_containerType": "FX", "_components": [{"ref": ".", "component": "Fxable"}]},
  {"type": "Fxable"}]})";
// A container with a saveable child of its own.
constexpr const char* kHearth = R"({"name": "Hearth", "components": [
  {"type": "SaveableContainerObject", "_containerType": "PARTICLE_TRIGGER",
   "_components": [{"ref": ".", "component": "ParticleTrigger"}],
   "_children": [{"ref": "Glow", "component": "SaveableContainerObject"}]},
  {"type": "ParticleTrigger", "_particleType": "FIREPLACE"}],
  "children": [{"name": "Glow", "components": [
    {"type": "SaveableContainerObject", "_containerType": "PARTICLE_TRIGGER", "_uniqueName": "glow",
     "_components": [{"ref": "Glow", "component": "ParticleTrigger"}]},
    {"type": "ParticleTrigger", "_particleType": "DIARY_GLOW"}]}]})";

// `items` go on the first panel; a second panel holds the sky.
std::string Layout(const std::string& items, const std::string& sceneName = "Hall") {
  // The builder finds the background and the panels by path from the root object. The items text
  // is pasted in as it stands, so it must be a comma-separated list of JSON objects. The sky on
  // the second panel adds one FX record to whatever the items give.
  return R"({"name": "Hall", "objects": [
    {"name": "Builder", "components": [{"type": "SceneBuilderScript", "SceneName": ")" + sceneName + R"(",
        "BG": {"ref": "Builder/BG", "component": "BuilderTestBackdrop"},
        "ObjectPanels": [{"ref": "Builder/Items"}, {"ref": "Builder/Weather"}]}],
     "children": [
       {"name": "BG", "components": [{"type": "BuilderTestBackdrop", "_sprite": "BG_Hall"}]},
       {"name": "Items", "children": [)" +
         items + R"(]},
       {"name": "Weather", "children": [
         {"template": "Templates/Sky", "name": "Sky", "set": {
            "SaveableContainerObject": {"_uniqueName": "sky"}, "Fxable": {"_fxType": "FOGGY"}}}]}]}]})";
}

// Two of the four items give a top-level record: the active bell and the hearth. With the sky from
// Layout that makes three. The key "Glow:ParticleTrigger" sets fields on the component of the
// child Glow and leaves the hearth's own trigger alone.
const std::string kGoodItems = R"(
  {"template": "Templates/Bell", "name": "Bell1", "set": {
     "SaveableContainerObject": {"_uniqueName": "bell1"},
     "SoundComposite": {"_soundName": "chime", "_playOnAwake": true, "_loopCount": -1}}},
  {"template": "Templates/Bell", "name": "Unused", "active": false,
   "set": {"SaveableContainerObject": {"_uniqueName": "unused"}}},
  {"name": "Label", "components": [{"type": "BuilderTestBackdrop"}]},
  {"template": "Templates/Hearth", "name": "Hearth", "set": {
     "SaveableContainerObject": {"_uniqueName": "hearth"},
     "Glow:ParticleTrigger": {"_delay": 0.5, "_playOnlyOnce": true}}})";

class SceneBuilderTest : public testing_support::EngineTest {
 protected:
  // The templates are written before each test body runs, since layouts name them by path and
  // loading fails when one is absent.
  SceneBuilderTest() {
    WriteResource("Templates/Bell.json", kBell);
    WriteResource("Templates/Sky.json", kSky);
    WriteResource("Templates/Hearth.json", kHearth);
  }
  std::string Fixed() const { return content.File("Resources/XmlData/Hall.xml"); }
  // The folder is asked for at each call, so the path follows the current data folder. A build
  // through the tool with --data-dir writes its copy elsewhere, under player.
  std::string Editable() const { return Files::Combine(Files::PersistentDataPath(), "Hall_Editable.xml"); }

  // Gives null when the file is absent, cannot be read as a record or holds a record of another
  // type. Callers therefore check the result before using it.
  std::unique_ptr<SceneDataPersister> ReadBack(const std::string& path) {
    auto text = Files::ReadAllText(path);
    if (!text) return nullptr;
    auto read = XMLDataSerializer::Read(*text);
    auto* scene = dynamic_cast<SceneDataPersister*>(read.record.get());
    if (!scene) return nullptr;
    // Ownership moves only after the cast has succeeded. Until then the read result still owns the
    // record and frees it on the early return.
    read.record.release();
    std::unique_ptr<SceneDataPersister> out(scene);
    // Reset comes before the scene is handed out, because tests go on to use its lists by
    // container type.
    out->Reset();
    return out;
  }

  // Runs the tool in this process on a layout file written for the call, and replaces out and err
  // with what it printed. The result is the exit code: 0 for a build, 1 for a bad layout and 2 for
  // wrong arguments.
  int Tool(const std::string& layoutText, std::string& out, std::string& err, bool withDataDir = true) {
    std::string layout = content.Write("Layouts/Hall.json", layoutText);
    std::ostringstream o, e;
    std::vector<std::string> args{layout, "--content", content.path()};
    if (withDataDir) args.insert(args.end(), {"--data-dir", content.File("player")});
    int rc = RunSceneBuildTool(args, o, e);
    out = o.str();
    err = e.str();
    return rc;
  }
};

TEST_F(SceneBuilderTest, BuildsTheRecordsOfTheActiveContainersIntoBothFiles) {
  std::vector<std::unique_ptr<GameObject>> roots;
  std::string error;
  ASSERT_TRUE(LoadSceneLayout(Layout(kGoodItems), "Hall.json", roots, &error)) << error;
  // The engine takes over the root object. The plain pointer stays usable because the engine keeps
  // the object alive.
  GameObject* root = engine->AddRoot(std::move(roots.at(0)));
  auto* builder = root->GetComponent<SceneBuilderScript>();
  ASSERT_NE(builder, nullptr);
  // The capture has to exist before the build starts, or the success message would be missed.
  LogCapture log;
  ASSERT_TRUE(builder->BuildScene());
  EXPECT_TRUE(log.Contains("Hall successfully saved"));

  auto scene = ReadBack(Fixed());
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->SceneName, "Hall");
  EXPECT_EQ(scene->GameSceneBG._spriteName.value_or(""), "BG_Hall");
  EXPECT_EQ(scene->GameSceneBG._width, 1136);
  // The three are the bell, the hearth and the sky. The glow is stored inside the hearth's record
  // and is not counted by itself.
  EXPECT_EQ(scene->RecordCount(), 3u) << "the inactive bell and the plain label are left out";

  ASSERT_EQ(scene->Sounds.size(), 1u);
  const auto& bell = scene->Sounds[0];
  EXPECT_EQ(bell._uniqueName, "bell1");
  EXPECT_EQ(bell._prefabName, "Bell") << "named after its template";
  ASSERT_EQ(bell._composites.size(), 1u) << "Clickable saves nothing";
  auto* sound = dynamic_cast<SoundXmlData*>(bell._composites[0].get());
  ASSERT_NE(sound, nullptr);
  // The template says bell and the instance says chime, so the instance's value must win.
  EXPECT_EQ(sound->_soundName.value_or(""), "chime");
  EXPECT_TRUE(sound->_playOnAwake);
  EXPECT_EQ(sound->_loopCount, -1);

  ASSERT_EQ(scene->FXs.size(), 1u);
  auto* fx = dynamic_cast<FxableXmlData*>(scene->FXs[0]._composites.at(0).get());
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(fx->_fxType, FXType::FOGGY);

  ASSERT_EQ(scene->ParticleTriggers.size(), 1u);
  const auto& hearth = scene->ParticleTriggers[0];
  ASSERT_EQ(hearth._children.size(), 1u);
  EXPECT_EQ(hearth._children[0]._uniqueName, "glow");
  auto* glow = dynamic_cast<ParticleTriggerXmlData*>(hearth._children[0]._composites.at(0).get());
  ASSERT_NE(glow, nullptr);
  // The type comes from the template while the delay and the play-once flag come from the
  // instance. Setting some fields must leave the others of the same component as they were.
  EXPECT_EQ(glow->_particleType, ParticleType::DIARY_GLOW);
  EXPECT_FLOAT_EQ(glow->_delay, 0.5f);
  EXPECT_TRUE(glow->_playOnlyOnce);

  EXPECT_EQ(Files::ReadAllText(Editable()), Files::ReadAllText(Fixed())) << "the player's copy is the same record";

  // Building again replaces the files; it does not file the containers twice.
  ASSERT_TRUE(builder->BuildScene());
  // Still three: a builder that kept the records of its first run would now give six.
  EXPECT_EQ(ReadBack(Fixed())->RecordCount(), 3u);
}

TEST_F(SceneBuilderTest, AMultiStatePictureIsFiledWithTheAddOnImages) {
  // The filing goes by the container's type; the composite does not matter here.
  WriteResource("Templates/Lamp.json", R"({"name": "Lamp", "components": [
    {"type": "SaveableContainerObject", "_containerType": "MULTI_SPRITE_ADD_ON",
     "_components": [{"ref": ".", "component": "SoundComposite"}]},
    {"type": "SoundComposite", "_soundName": "hum"}]})");
  std::string out, err;
  ASSERT_EQ(Tool(Layout(R"({"template": "Templates/Lamp", "name": "Lamp", "set": {"SaveableContainerObject": {"_uniqueName": "lamp"}}})"),
                 out, err),
            0)
      << err;
  auto scene = ReadBack(Fixed());
  ASSERT_NE(scene, nullptr);
  // The record goes into the list of add-on images, yet keeps its own container type, as the last
  // check shows.
  ASSERT_EQ(scene->AddOnImages.size(), 1u);
  EXPECT_EQ(scene->AddOnImages[0]._uniqueName, "lamp");
  EXPECT_EQ(scene->AddOnImages[0]._containerType, ContainerType::MULTI_SPRITE_ADD_ON);
}

TEST_F(SceneBuilderTest, ToolBuildsAGoodLayoutIntoTheContentAndTheGivenDataFolder) {
  std::string out, err;
  ASSERT_EQ(Tool(Layout(kGoodItems), out, err), 0) << err;
  // The whole output is compared, so an extra line or a missing line end fails the test.
  EXPECT_EQ(out, "Hall successfully saved\n");
  EXPECT_EQ(err, "");
  EXPECT_TRUE(Files::Exists(Fixed()));
  EXPECT_TRUE(Files::Exists(content.File("player/Hall_Editable.xml")));
  auto scene = ReadBack(content.File("player/Hall_Editable.xml"));
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->Sounds.size(), 1u);
  // The tool works with the folder from --data-dir during the build and must put the earlier one
  // back, since the setting is shared by the whole process.
  EXPECT_EQ(Files::PersistentDataPath(), content.File("userdata")) << "the caller's data folder is given back";
}

TEST_F(SceneBuilderTest, ToolWithoutADataFolderLeavesThePlayersSavesAlone) {
  // A save of the player's own, which an editable copy would overwrite.
  std::string save = content.Write("userdata/Hall_Editable.xml", "<saved by the player/>");
  std::string out, err;
  ASSERT_EQ(Tool(Layout(kGoodItems), out, err, /*withDataDir=*/false), 0) << err;
  EXPECT_TRUE(Files::Exists(Fixed()));
  EXPECT_EQ(Files::ReadAllText(save).value_or(""), "<saved by the player/>");
  EXPECT_FALSE(Files::Exists(content.File("player")));
}

TEST_F(SceneBuilderTest, ToolListsEveryFaultAtItsLineInTheLayout) {
  std::string out, err;
  // Each item has one fault of a different kind and stands on its own line. The order B1, B2, B4,
  // B3 is also the order in which the messages are expected.
  const std::string items = R"({"template": "Templates/Bell", "name": "B1", "set": {"SoundComposite": {"_volume": 1}}},
  {"template": "Templates/Bell", "name": "B2", "set": {"SoundComposit": {}}},
  {"template": "Templates/Bell", "name": "B4", "set": {"SoundComposite": {"_soundname": "x"}}},
  {"template": "Templates/Bell", "name": "B3", "set": {"SoundComposite": {"_loopCount": "often"}}})";
  std::string layout = Layout(items);
  auto lineOf = [&](const std::string& needle) {
    auto at = layout.find(needle);
    return std::to_string(1 + std::count(layout.begin(), layout.begin() + static_cast<long>(at), '\n'));
  };
  ASSERT_EQ(Tool(layout, out, err), 1);
  const std::string file = content.File("Layouts/Hall.json");
  // The tool goes on after a fault and reports all four. A suggestion appears where a known name
  // is close, as with _soundname, and is left out for _volume, which resembles no field.
  EXPECT_EQ(err, "escape-scenebuild: " + file + ":" + lineOf("\"B1\"") +
                     ": Builder/Items/B1 set.SoundComposite: unknown field '_volume' of SoundComposite\n"
                     "escape-scenebuild: " + file + ":" + lineOf("\"B2\"") +
                     ": Builder/Items/B2 set.SoundComposit: the instance has no component SoundComposit (did you mean 'SoundComposite'?)\n"
                     "escape-scenebuild: " + file + ":" + lineOf("\"B4\"") +
                     ": Builder/Items/B4 set.SoundComposite: unknown field '_soundname' of SoundComposite (did you mean '_soundName'?)\n"
                     "escape-scenebuild: " + file + ":" + lineOf("\"B3\"") +
                     ": Builder/Items/B3 set.SoundComposite._loopCount: expected an integer, got \"often\"\n");
  // Four faults are few enough to be listed in full, so no line about further ones may appear.
  EXPECT_EQ(err.find("more faults"), std::string::npos);
}

// The game's way in and out: pools of the same templates take the records, and the live
// containers' records, saved back over the scene data, give the very same file.
TEST_F(SceneBuilderTest, BuiltFileSurvivesLoadingIntoPoolsAndSavingAgain) {
  std::string out, err;
  ASSERT_EQ(Tool(Layout(kGoodItems), out, err), 0) << err;
  // The text is kept before the records are changed in memory, as it is what the final result is
  // measured against.
  std::string built = Files::ReadAllText(Fixed()).value_or("");
  auto scene = ReadBack(Fixed());
  ASSERT_NE(scene, nullptr);

  std::vector<std::unique_ptr<GameObject>> templates;
  std::vector<ItemsPool*> pools;
  for (auto [path, type] : {std::pair{"Templates/Bell", ContainerType::SOUND}, std::pair{"Templates/Sky", ContainerType::FX},
                            std::pair{"Templates/Hearth", ContainerType::PARTICLE_TRIGGER}}) {
    const GameObject* t = Resources::LoadTemplate(path);
    ASSERT_NE(t, nullptr);
    // The pool holds its template by plain pointer, so this list owns the clones and must outlive
    // every use of the pools.
    templates.push_back(CloneDetached(t));
    auto poolObj = GameObject::CreateDetached(std::string(path) + " pool");
    auto* pool = poolObj->AddComponent<ItemsPool>();
    // Template and type are set before the first SetupSaveable call, which needs a template to
    // make a container from.
    pool->_template = templates.back().get();
    pool->_itemType = type;
    engine->AddRoot(std::move(poolObj));
    // Each pool takes the records of its own type only, so a bell's record never meets the
    // hearth's template.
    for (auto& rec : *scene->SaveablesDicts.at(type)) pool->SetupSaveable(rec);
    pools.push_back(pool);
  }
  Frames(2);
  // Each live container's record replaces the one it came from. Had it been added instead, the
  // scene would hold more records than the built file and the texts would differ.
  for (auto* pool : pools)
    for (auto& obj : pool->GetCollectiblesList()) scene->UpdateSaveables(*obj->GetSaveableData());
  // Showing the containers played their sound and effects; nothing else changed.
  std::string expected = built;
  // The replaced part is the flag's name plus eight characters for ="false", so for hasPlayed it
  // is 9 + 8 = 17. Every pass removes one match, which is why the inner loop ends. Searching for
  // hasPlayed does not hit hasBeenPlayed, so both names are listed.
  for (std::string flag : {"hasPlayed", "hasBeenPlayed"})
    for (size_t p; (p = expected.find(flag + "=\"false\"")) != std::string::npos;)
      expected.replace(p, flag.size() + 8, flag + "=\"true\"");
  // Guards the replacement above: if the attributes were renamed, nothing would be replaced and
  // the next check would fail for a misleading reason.
  ASSERT_NE(expected, built);
  EXPECT_EQ(XMLDataSerializer::Write(*scene), expected);
}

TEST_F(SceneBuilderTest, ToolRefusesABadLayoutWithOneLineAndWritesNothing) {
  // Correct when used once. The duplicate-name case puts it in twice, and the case with the bad
  // scene name uses it so that the name is the sole fault.
  const std::string bell = R"({"template": "Templates/Bell", "name": "B", "set": {"SaveableContainerObject": {"_uniqueName": "b"}}})";
  struct Case {
    std::string layout;
    std::string says;
  } cases[] = {
      {Layout(R"({"template": "Templates/Gong", "name": "G"})"), "template 'Templates/Gong' could not be loaded"},
      {Layout(R"({"template": "Templates/Bell", "name": "B", "set": {"SoundComposite": {"_volume": 1}}})"),
       "unknown field '_volume' of SoundComposite"},
      {Layout(R"({"template": "Templates/Bell", "name": "B", "set": {"ParticleTrigger": {"_delay": 1}}})"),
       "has no component ParticleTrigger"},
      {Layout(R"({"template": "Templates/Bell", "name": "B", "set": {"SoundComposite": {"_loopCount": "often"}}})"),
       "expected an integer"},
      {Layout(R"({"name": "X", "components": [{"type": "NoSuchComposite"}]})"), "unknown component type 'NoSuchComposite'"},
      {Layout(bell + "," + bell), "unique name 'b' of type SOUND is already used by Builder/Items/B"},
      {Layout(bell, "../Hall"), "is not a plain file name"},
      {R"({"name": "Hall", "objects": [{"name": "Nothing"}]})", "exactly one SceneBuilderScript, found 0"},
      {R"({"name": "Hall", "objects": [)", "malformed JSON"},
  };
  // Every case must give exit code 1, one line on err and nothing on out. As the cases share one
  // content folder, a file left by an earlier case would also fail the later ones.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    std::string out, err;
    EXPECT_EQ(Tool(c.layout, out, err), 1);
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(out, "");
    EXPECT_FALSE(Files::Exists(Fixed()));
    // Not even the data folder may be created, so the layout has to be judged before anything is
    // written.
    EXPECT_FALSE(Files::Exists(content.File("player")));
  }

  std::ostringstream o, e;
  // Wrong arguments give 2 and a usage text, which lets a calling script tell them from a bad
  // layout, which gives 1.
  EXPECT_EQ(RunSceneBuildTool({"--content", content.path()}, o, e), 2) << "no layout named";
  EXPECT_NE(e.str().find("usage: escape-scenebuild"), std::string::npos);
}

}  // namespace

/*
 * Exercises the game's saved-data store against real files in a test folder: fixed scene records
 * go in as resources, editable copies and the player, hints and settings files come out, and the
 * assertions compare text on disk with records in memory. The fixture writes two fixed scenes
 * before any store exists; Start then creates a store and Stop destroys it, so a Stop followed by
 * a Start stands for a second run over the same files. Tests that plant damaged or altered files
 * do so before the Start that has to cope with them. The store is reached through a static
 * instance, so no state of one test may be left for the next.
 */
#include "game/persistence/game_data.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "game/persistence/game_constant.h"
#include "platform/core/files.h"
#include "platform/core/resources.h"
#include "platform/xml/record_ops.h"
#include "support/test_support.h"

using platform::Files;
using platform::LogCapture;
using platform::LogLevel;

namespace {

// Builds a scene record in memory and returns its serialized text, which serves both as the fixed
// resource and as the exact text expected in the editable file. The result depends on the
// arguments alone: "Scene1", "BG_Hall", 2 gives containers Scene1_Key0 and Scene1_Key1 holding
// pickables Key0 and Key1. With 0 pickables the loop adds nothing.
std::string SceneText(const std::string& name, const std::string& bg, int pickables) {
  SceneDataPersister s;
  s.SceneName = name;
  s.GameSceneBG._spriteName = bg;
  for (int i = 0; i < pickables; ++i) {
    SaveableContainerXmlData c;
    c._uniqueName = name + "_Key" + std::to_string(i);
    c._prefabName = "PickableContainer";
    c._containerType = ContainerType::PICKABLE;
    c._composites.push_back(MakeRecord<PickableXmlData>(2, [&](PickableXmlData& r) {
      r._pickableName = "Key" + std::to_string(i);
    }));
    // Moving is fine here because a fresh container is built on each pass.
    s.AddNewSaveables(std::move(c));
  }
  return XMLDataSerializer::Write(s);
}

// A file that cannot be read comes back as "<missing>", so a comparison fails with a readable
// message instead of touching an empty optional. An existing but empty file still reads as "",
// which keeps the two cases apart.
std::string Read(const std::string& path) { return Files::ReadAllText(path).value_or("<missing>"); }

class GameDataTest : public testing_support::EngineTest {
 protected:
  // The resources must be on disk before Start, since a first run builds the editable files from
  // them. The two scenes differ in background and in pickable count (2 and 1), so a mix-up between
  // them shows.
  GameDataTest() {
    scene1 = SceneText("Scene1", "BG_Hall", 2);
    scene2 = SceneText("Scene2", "BG_Garden", 1);
    WriteResource("XmlData/Scene1.xml", scene1);
    WriteResource("XmlData/Scene2.xml", scene2);
    // Kept as a copy, so File() goes on naming the original folder even while a test points the
    // persistent path elsewhere, and that test can put it back.
    data = Files::PersistentDataPath();
  }
  // The static pointer outlives the test's objects. It is cleared here, before the base class
  // destructor runs, so the next test does not begin with a stale store.
  ~GameDataTest() override { GameData::Instance = nullptr; }

  // Creates the store as the first scene does, and lets its first frame run.
  GameData* Start() {
    auto* go = platform::GameObject::Create("GameData");
    auto* gd = go->AddComponent<GameData>();
    Frames(1);
    return gd;
  }
  // Ends a run. The frame after Destroy lets the removal take effect, and clearing the resource
  // cache makes the next Start see resource files rewritten in between. The pointer passed in must
  // not be used afterwards.
  void Stop(GameData* gd) {
    platform::Destroy(gd->gameObject());
    Frames(1);
    platform::Resources::ClearCache();
  }
  std::string File(const std::string& name) const { return data + "/" + name; }

  // The exact text of both fixed files as first written; tests compare editable files with it byte
  // for byte.
  std::string scene1, scene2, data;
};

}  // namespace

TEST_F(GameDataTest, FirstRunCreatesEveryFileWithItsDefault) {
  GameData* gd = Start();
  ASSERT_EQ(GameData::Instance, gd);
  EXPECT_EQ(engine->targetFrameRate(), 60);
  EXPECT_EQ(Read(File("Scene1_Editable.xml")), scene1);
  EXPECT_EQ(Read(File("Scene2_Editable.xml")), scene2);
  ASSERT_EQ(gd->EditableSceneDatas().size(), 2u);
  // No scene was chosen explicitly: the default player record puts the player in Scene1, and that
  // decides the current scene.
  ASSERT_NE(gd->GetSceneData(), nullptr);
  EXPECT_EQ(gd->GetSceneData()->SceneName, "Scene1");
  EXPECT_EQ(gd->GetSceneData()->Pickables.size(), 2u);

  // The expected text is made by resetting a fresh record and serializing it, so this check
  // follows the defaults if they change. The explicit values below pin some of them.
  PlayerDataPersister player;
  player.Reset();
  EXPECT_EQ(Read(File("PlayerData.xml")), XMLDataSerializer::Write(player));
  HintsPersister hints;
  hints.Reset();
  EXPECT_EQ(Read(File("HintsData.xml")), XMLDataSerializer::Write(hints));
  EXPECT_EQ(gd->GetHintData()._hints.size(), 55u);
  EXPECT_EQ(gd->GetSettingsData()._fxVolume, 1.f);
  EXPECT_EQ(gd->GetSettingsData()._bgVolume, 1.f);
  EXPECT_EQ(gd->GetSettingsData()._language, "en");
  // Searching for the three attributes as one string also fixes their order and the number format:
  // a volume of 1 is written "1", not "1.0".
  EXPECT_NE(Read(File("SettingsData.xml")).find("fxVolume=\"1\" bgVolume=\"1\" language=\"en\""), std::string::npos);

  // The two paths lie in different trees: the editable copy in the persistent folder, the fixed
  // record among the content's resources.
  EXPECT_EQ(gd->GetEditablePath("Scene1"), File("Scene1_Editable.xml"));
  EXPECT_EQ(gd->GetFixedDataPath("Scene1"), content.path() + "/Resources/XmlData/Scene1.xml");
}

TEST_F(GameDataTest, OneLiveStoreThatSurvivesSceneLoads) {
  GameData* first = Start();
  EXPECT_EQ(first->gameObject()->scene(), platform::kPersistentScene);
  auto* go = platform::GameObject::Create("Second");
  // A second store gives way to the first: after one frame its whole object is gone, not just the
  // component, and Instance has not moved. Destroying the first store then clears Instance, which
  // leaves room for a new one.
  go->AddComponent<GameData>();
  Frames(1);
  EXPECT_EQ(GameData::Instance, first);
  EXPECT_EQ(engine->Find("Second"), nullptr);
  Stop(first);
  EXPECT_EQ(GameData::Instance, nullptr);
}

// The settings file is planted before the store exists, so the hook can see 0.25 and 0.5 only if
// it runs after loading. Both are exact in binary, which makes comparing floats with == sound.
TEST_F(GameDataTest, StartHooksGetTheLoadedSettingsOnce) {
  Files::WriteAllText(File("SettingsData.xml"),
                      "<AbstractDataPersister xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                      "xsi:type=\"SettingsData\" fxVolume=\"0.25\" bgVolume=\"0.5\" language=\"it\"/>");
  std::vector<float> seen;
  // Each call appends two values. A hook run again in one of the later frames would leave four or
  // more, and the comparison with exactly two would fail.
  int id = GameData::AddStartHook([&](GameData& gd) {
    seen.push_back(gd.GetSettingsData()._fxVolume);
    seen.push_back(gd.GetSettingsData()._bgVolume);
  });
  Start();
  Frames(3);
  // Hooks are registered on the class, not on a store, and this one refers to a local vector. It
  // has to be removed before the vector goes out of scope.
  GameData::RemoveStartHook(id);
  EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.5f}));
}

TEST_F(GameDataTest, SecondRunReadsTheEditableFilesAndIgnoresChangedFixedOnes) {
  GameData* gd = Start();
  SceneDataPersister* s2 = gd->GetEditableSceneData("Scene2");
  ASSERT_NE(s2, nullptr);
  // This flag is what tells the saved state of Scene2 from its fixed state after the restart.
  s2->Pickables[0]._isInvalid = true;
  ASSERT_TRUE(gd->SetCurrentSceneData("Scene2"));
  EXPECT_TRUE(gd->SaveCurrentScene());
  EXPECT_TRUE(gd->SavePlayerData("Scene1", "Scene2"));
  // Choosing an unknown scene fails without side effects: the current scene stays the one chosen
  // before.
  EXPECT_FALSE(gd->SetCurrentSceneData("Nowhere"));
  EXPECT_EQ(gd->GetSceneData(), s2);
  Stop(gd);

  // The changed fixed record has another background and 5 pickables. Finding BG_Hall and the old
  // text below shows that an existing editable file wins over it.
  WriteResource("XmlData/Scene1.xml", SceneText("Scene1", "BG_Changed", 5));
  gd = Start();
  EXPECT_EQ(gd->GetPlayerData()._previousScene, "Scene1");
  EXPECT_EQ(gd->GetPlayerData()._currentScene, "Scene2");
  ASSERT_NE(gd->GetSceneData(), nullptr);
  EXPECT_EQ(gd->GetSceneData()->SceneName, "Scene2");
  EXPECT_TRUE(gd->GetSceneData()->Pickables[0]._isInvalid);
  EXPECT_EQ(gd->GetEditableSceneData("Scene1")->GameSceneBG._spriteName, "BG_Hall");
  EXPECT_EQ(Read(File("Scene1_Editable.xml")), scene1);
  // The same scene as previous and current.
  gd->SavePlayerData("Scene2", "Scene2");
  EXPECT_NE(Read(File("PlayerData.xml")).find("previousScene=\"Scene2\" currentScene=\"Scene2\""), std::string::npos);
}

TEST_F(GameDataTest, ResetRestoresScenesHintsAndPlayerButKeepsSettings) {
  GameData* gd = Start();
  // From here each kind of data is moved off its default and saved, as a reset of untouched data
  // would prove nothing.
  gd->GetEditableSceneData("Scene1")->Pickables.clear();
  gd->SaveAllScene();
  gd->GetHintData().UpdateHint("HintPuzzleLamp");
  gd->SaveHintData();
  gd->SaveNote(static_cast<uint32_t>(EntryName::HARP));
  EXPECT_TRUE(gd->DoesNoteExist(EntryName::HARP));
  gd->SaveInventory(Filled<InventoryXmlData>([](auto& r) {
    r._spriteName = "Key";
    r._collectibleName = "Key";
  }));
  gd->SavePlayerData("Scene1", "Scene2");
  gd->GetSettingsData()._bgVolume = 0.3f;
  gd->SaveSettingsData();
  // Taken after the volume of 0.3 is saved, so the later comparison shows that the reset leaves
  // the settings file alone, byte for byte.
  std::string settings = Read(File("SettingsData.xml"));
  // Changing the fixed record shows where a reset gets its scenes from: BG_Patched can only come
  // from this file, not from the scene in memory. The cache must be cleared, or the old resource
  // might still be served.
  WriteResource("XmlData/Scene2.xml", SceneText("Scene2", "BG_Patched", 3));
  platform::Resources::ClearCache();

  LogCapture log;
  gd->ResetGameData();
  // After the reset no scene is loaded and none is current, yet the editable files are already
  // rewritten. The lookups further down load the scenes again on demand.
  EXPECT_TRUE(log.Contains("Editable scene data count: 0"));
  EXPECT_EQ(gd->GetSceneData(), nullptr);
  EXPECT_EQ(Read(File("Scene1_Editable.xml")), scene1);
  EXPECT_EQ(Read(File("Scene2_Editable.xml")), Read(content.File("Resources/XmlData/Scene2.xml")));
  EXPECT_EQ(gd->GetEditableSceneData("Scene1")->Pickables.size(), 2u);
  EXPECT_EQ(gd->GetEditableSceneData("Scene2")->GameSceneBG._spriteName, "BG_Patched");
  EXPECT_FALSE(gd->GetHintData().GetHint("HintPuzzleLamp")->_hasSolved);
  EXPECT_FALSE(gd->DoesNoteExist(EntryName::HARP));
  EXPECT_TRUE(gd->GetPlayerData()._inventories.empty());
  EXPECT_EQ(gd->GetPlayerData()._currentScene, "Scene1");
  HintsPersister hints;
  hints.Reset();
  EXPECT_EQ(Read(File("HintsData.xml")), XMLDataSerializer::Write(hints));
  PlayerDataPersister player;
  player.Reset();
  EXPECT_EQ(Read(File("PlayerData.xml")), XMLDataSerializer::Write(player));
  EXPECT_EQ(Read(File("SettingsData.xml")), settings);
  EXPECT_EQ(gd->GetSettingsData()._bgVolume, 0.3f);
}

TEST_F(GameDataTest, UnreadableFilesAreKeptAsideAndRebuilt) {
  // The inventory entry marks this record as non-default, so the empty inventories found later
  // show a rebuild and not a partly read file.
  PlayerDataPersister player;
  player.Reset();
  player._inventories.push_back(Filled<InventoryXmlData>([](auto& r) {
    r._spriteName = "Lamp";
    r._collectibleName = "Lamp";
  }));
  std::string playerText = XMLDataSerializer::Write(player);
  // Each case damages one file in its own way: cut in half, a valid record of the wrong type, no
  // bytes, a valid scene under another scene's file name, and an unknown enum name. The last field
  // is a fragment the error line must contain.
  struct Case {
    std::string file;
    std::string text;
    std::string why;
  } cases[] = {
      {"PlayerData.xml", playerText.substr(0, playerText.size() / 2), "line"},
      {"SettingsData.xml", playerText, "holds a PlayerDataPersister, not a SettingsData"},
      {"HintsData.xml", "", "empty"},
      {"Scene2_Editable.xml", SceneText("Scene1", "BG", 0), "holds scene 'Scene1', not 'Scene2'"},
      {"Scene1_Editable.xml", "<AbstractDataPersister xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                              "xsi:type=\"SceneDataPersister\"><Pickables><Pickable containerType=\"KEY\"/>"
                              "</Pickables></AbstractDataPersister>", "'KEY' is not a member of ContainerType"},
  };
  for (auto& c : cases) Files::WriteAllText(File(c.file), c.text);

  LogCapture log;
  GameData* gd = Start();
  // A scene's file is read, and found unusable, when the scene is first needed.
  EXPECT_EQ(log.Count(LogLevel::Error), 3);
  // Index 3 is the Scene2 row, so this check depends on the order of the table. The bad file is
  // still in place because nothing has needed it yet.
  EXPECT_EQ(Read(File("Scene2_Editable.xml")), cases[3].text);
  EXPECT_TRUE(testing_support::AsideCopies(File("Scene2_Editable.xml")).empty());
  ASSERT_NE(gd->GetEditableSceneData("Scene2"), nullptr);
  EXPECT_EQ(gd->GetEditableSceneData("Scene2")->GameSceneBG._spriteName, "BG_Garden");
  ASSERT_NE(gd->GetSceneData(), nullptr);
  // For each file there must be one copy set aside with its content unchanged, and a single error
  // line naming both the full path and the reason. Finding the two in separate lines does not
  // count.
  for (auto& c : cases) {
    auto aside = testing_support::AsideCopies(File(c.file));
    ASSERT_EQ(aside.size(), 1u) << c.file;
    EXPECT_EQ(Read(aside[0]), c.text) << c.file;
    bool logged = false;
    for (auto& line : log.Texts(LogLevel::Error))
      logged |= line.find(File(c.file)) != std::string::npos && line.find(c.why) != std::string::npos;
    EXPECT_TRUE(logged) << c.file << " should be reported with: " << c.why;
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 5);
  // Each is rebuilt from its default, and the rest of the start-up went on.
  EXPECT_EQ(gd->GetPlayerData()._currentScene, "Scene1");
  EXPECT_TRUE(gd->GetPlayerData()._inventories.empty());
  EXPECT_EQ(gd->GetSettingsData()._language, "en");
  EXPECT_EQ(gd->GetHintData()._hints.size(), 55u);
  EXPECT_EQ(Read(File("Scene1_Editable.xml")), scene1);
  EXPECT_EQ(Read(File("Scene2_Editable.xml")), scene2);
  EXPECT_EQ(gd->GetSceneData()->SceneName, "Scene1");
  // A second run finds good files and sets nothing more aside.
  Stop(gd);
  LogCapture quiet;
  Start();
  EXPECT_EQ(quiet.Count(LogLevel::Error), 0);
  // Still one copy: the one from the first run, neither joined by another nor removed.
  EXPECT_EQ(testing_support::AsideCopies(File("PlayerData.xml")).size(), 1u);
}

// The title needs no scene: a start with saved data reads none, and a scene is read once, from
// its editable file alone, when it is first asked for.
TEST_F(GameDataTest, SceneRecordsAreReadWhenFirstNeeded) {
  // The read counter belongs to the store being looked at, so each Start below begins again at 0
  // and the expected counts are per run.
  GameData* gd = Start();
  // A first start reads the fixed records to write every editable file, and keeps them.
  EXPECT_EQ(gd->SceneFilesRead(), 2u);
  EXPECT_EQ(Read(File("Scene2_Editable.xml")), scene2);
  gd->GetEditableSceneData("Scene2")->Pickables[0]._isInvalid = true;
  ASSERT_TRUE(gd->SaveScene(*gd->GetEditableSceneData("Scene2")));
  Stop(gd);
  const std::string saved2 = Read(File("Scene2_Editable.xml"));

  gd = Start();
  EXPECT_EQ(gd->SceneFilesRead(), 0u);
  // Whether a scene exists is answered without reading its record, as the unchanged count of 0
  // below shows.
  EXPECT_TRUE(gd->HasScene("Scene1"));
  EXPECT_TRUE(gd->HasScene("Scene2"));
  EXPECT_FALSE(gd->HasScene("Nowhere"));
  EXPECT_EQ(gd->SceneFilesRead(), 0u);

  SceneDataPersister* s2 = gd->GetEditableSceneData("Scene2");
  ASSERT_NE(s2, nullptr);
  EXPECT_TRUE(s2->Pickables[0]._isInvalid);  // the editable file's state, not the fixed one's
  EXPECT_EQ(gd->SceneFilesRead(), 1u);
  ASSERT_TRUE(gd->SetCurrentSceneData("Scene2"));
  EXPECT_EQ(gd->GetSceneData(), s2);
  // Repeated lookups return the same object, so pointers stay valid and changes made through them
  // are kept. The count of 1 confirms that the file was not read again.
  EXPECT_EQ(gd->GetEditableSceneData("Scene2"), s2);
  EXPECT_EQ(gd->SceneFilesRead(), 1u);
  EXPECT_FALSE(gd->SetCurrentSceneData("Nowhere"));
  EXPECT_EQ(gd->GetSceneData(), s2);

  // The player's scene is read when play asks for it; saving it writes what was read.
  Stop(gd);
  gd = Start();
  ASSERT_NE(gd->GetSceneData(), nullptr);
  EXPECT_EQ(gd->GetSceneData()->SceneName, "Scene1");
  EXPECT_EQ(gd->SceneFilesRead(), 1u);
  // Asking for all the scenes loads those not yet read: Scene1 is already there, so the count goes
  // from 1 to 2.
  EXPECT_EQ(gd->EditableSceneDatas().size(), 2u);
  EXPECT_EQ(gd->SceneFilesRead(), 2u);
  ASSERT_TRUE(gd->SaveAllScene());
  EXPECT_EQ(Read(File("Scene1_Editable.xml")), scene1);
  EXPECT_EQ(Read(File("Scene2_Editable.xml")), saved2);
}

// A fixed file that breaks after its scene name is read only when its scene needs it: a good
// editable file is used without it; with a bad one too the scene is unknown, and the player's
// file is left where it is rather than rebuilt from nothing.
TEST_F(GameDataTest, AFixedFileBrokenAfterItsNameIsFoundWhenItsSceneNeedsIt) {
  // A complete first run, done just to leave good editable files behind.
  Stop(Start());
  // The tag has 11 characters, so the cut keeps it and one character more. The scene name comes
  // before it and stays readable, while the list and the root element are never closed.
  const std::string broken = scene2.substr(0, scene2.find("<Pickables>") + 12);
  WriteResource("XmlData/Scene2.xml", broken);
  {
    // The inner scope ends this log capture before the second one starts, so the error count of
    // the second half begins at 0.
    LogCapture log;
    GameData* gd = Start();
    ASSERT_NE(gd->GetEditableSceneData("Scene2"), nullptr);
    EXPECT_EQ(gd->GetEditableSceneData("Scene2")->GameSceneBG._spriteName, "BG_Garden");
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    Stop(gd);
  }
  Files::WriteAllText(File("Scene2_Editable.xml"), "<AbstractDataPersister");
  LogCapture log;
  GameData* gd = Start();
  // The scene is still listed because its name could be read from the fixed file. The first real
  // lookup finds both files unusable, returns null and takes the scene off the list.
  EXPECT_TRUE(gd->HasScene("Scene2"));
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  EXPECT_EQ(gd->GetEditableSceneData("Scene2"), nullptr);
  EXPECT_FALSE(gd->HasScene("Scene2"));
  EXPECT_FALSE(gd->SetCurrentSceneData("Scene2"));
  // One error, although the scene was asked for twice: once it is known to be unusable, later
  // requests fail quietly.
  ASSERT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_NE(log.Texts(LogLevel::Error)[0].find("Fixed scene file"), std::string::npos);
  EXPECT_EQ(Read(File("Scene2_Editable.xml")), "<AbstractDataPersister");
  EXPECT_TRUE(testing_support::AsideCopies(File("Scene2_Editable.xml")).empty());
  EXPECT_EQ(gd->EditableSceneDatas().size(), 1u);
}

// Four bad fixed files stand beside the two good ones: malformed text, a player record, a scene
// name that contains a path, and a second record naming Scene1. Each costs one error and none adds
// a scene. Twin.xml counts as a duplicate by the name inside it, not by its file name.
TEST_F(GameDataTest, BadFixedScenesAreSkipped) {
  WriteResource("XmlData/Broken.xml", "<AbstractDataPersister");
  WriteResource("XmlData/Player.xml", XMLDataSerializer::Write(PlayerDataPersister()));
  WriteResource("XmlData/Escape.xml", SceneText("../outside", "BG", 0));
  WriteResource("XmlData/Twin.xml", SceneText("Scene1", "BG_Twin", 0));
  LogCapture log;
  GameData* gd = Start();
  EXPECT_EQ(log.Count(LogLevel::Error), 4);
  EXPECT_EQ(gd->EditableSceneDatas().size(), 2u);
  // Joined to the data folder, the name "../outside" would give a path one level above it, so a
  // scene name must not be used as a file name unchecked.
  EXPECT_FALSE(Files::Exists(content.path() + "/outside_Editable.xml"));
}

TEST_F(GameDataTest, FailedWriteIsReportedAndMemoryKept) {
  GameData* gd = Start();
  // A regular file stands where a folder is needed, so nothing can be created beneath it. Unlike
  // removed permissions, this stops even a test run as root.
  std::string blocker = content.File("blocker");
  Files::WriteAllText(blocker, "a file, not a folder");
  Files::SetPersistentDataPath(blocker + "/data");
  LogCapture log;
  gd->GetPlayerData()._burnManorCounter = 5;
  EXPECT_FALSE(gd->SavePlayerData());
  EXPECT_FALSE(gd->SaveSettingsData());
  EXPECT_GE(log.Count(LogLevel::Error), 2);
  EXPECT_EQ(gd->GetPlayerData()._burnManorCounter, 5);
  // With the path restored the save succeeds from the record in memory, so a failed write loses
  // nothing that a later one cannot still store.
  Files::SetPersistentDataPath(data);
  EXPECT_TRUE(gd->SavePlayerData());
}

TEST_F(GameDataTest, ACrashMidSaveLeavesTheOldFileWhole) {
  GameData* gd = Start();
  std::string path = gd->GetPlayerDataPath();
  std::string before = Read(path);
  PlayerDataPersister big;
  big.Reset();
  // 20000 entries make the write long enough for a kill to have a fair chance of landing inside
  // it.
  for (int i = 0; i < 20000; ++i) big._openedScenes.push_back("Scene_" + std::to_string(i));
  std::string after = XMLDataSerializer::Write(big);
  // The delays spread the kill over different stages, from before the child has written anything
  // to well into repeated writes. From the second round on the file may already hold the new text,
  // which is why both versions are accepted.
  for (int delayUs : {0, 200, 1000, 3000, 8000}) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child never leaves this loop, so it cannot return into the test framework and run the
      // rest of the test a second time.
      for (;;) Files::WriteAllText(path, after);
    }
    usleep(static_cast<useconds_t>(delayUs));
    // SIGKILL cannot be caught, so the child gets no chance to finish or tidy up. Waiting for it
    // ensures that it is gone before the file is read, and leaves no zombie.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    std::string now = Read(path);
    EXPECT_TRUE(now == before || now == after) << "a torn file of " << now.size() << " bytes";
    auto r = XMLDataSerializer::Read(now);
    EXPECT_TRUE(r) << r.error;
  }
}

TEST_F(GameDataTest, AnOversizedFileIsSetAsideUnread) {
  std::string path = File("SettingsData.xml");
  Files::WriteAllText(path, "<");
  // 100u << 20 is 100 times 1,048,576, or 104,857,600 bytes, well over the 32 MB limit named in
  // the log. The copy set aside must have this same size, so the file is moved whole and not
  // shortened.
  std::filesystem::resize_file(path, 100u << 20);  // sparse: cheap to make
  LogCapture log;
  GameData* gd = Start();
  EXPECT_TRUE(log.Contains("larger than 32 MB"));
  ASSERT_EQ(testing_support::AsideCopies(path).size(), 1u);
  EXPECT_EQ(std::filesystem::file_size(testing_support::AsideCopies(path)[0]), 100u << 20);
  EXPECT_EQ(gd->GetSettingsData()._language, "en");
  EXPECT_LT(std::filesystem::file_size(path), 1000u);
}

// The starting scene is the current one if it exists, else the previous one, else the first. With
// Cellar and Attic both are unknown, so play starts in Scene1; an empty current name counts as
// unknown too. The correction reaches the player record in memory as well, with one warning.
TEST_F(GameDataTest, APlayerFileNamingNoSceneStartsInAKnownOne) {
  struct Case {
    const char* previous;
    const char* current;
    const char* startsIn;
    bool logged;
  } cases[] = {
      {"Scene2", "Scene2", "Scene2", false},
      {"Scene2", "Attic", "Scene2", true},   // back where the player came from
      {"Cellar", "Attic", "Scene1", true},   // neither exists: the first room
      {"Scene2", "", "Scene2", true},
  };
  for (auto& c : cases) {
    PlayerDataPersister p;
    p.Reset();
    p._previousScene = c.previous;
    p._currentScene = c.current;
    ASSERT_TRUE(Files::WriteAllText(File("PlayerData.xml"), XMLDataSerializer::Write(p)));
    LogCapture log;
    GameData* gd = Start();
    ASSERT_NE(gd->GetSceneData(), nullptr) << c.current;
    EXPECT_EQ(gd->GetSceneData()->SceneName, c.startsIn) << c.current;
    EXPECT_EQ(gd->GetPlayerData()._currentScene, c.startsIn) << c.current;
    EXPECT_EQ(log.Count(LogLevel::Warning), c.logged ? 1 : 0) << c.current;
    if (c.logged) {
      EXPECT_TRUE(log.Contains(std::string("unknown scene '") + c.current + "'; starting in '" + c.startsIn + "'"));
    }
    // The file is untouched until the next save moment, and it is not set aside as unreadable.
    EXPECT_TRUE(testing_support::AsideCopies(File("PlayerData.xml")).empty());
    Stop(gd);
  }
}

TEST_F(GameDataTest, ASaveMomentWritesItsFilesWhenItClosesAndAsOneSet) {
  GameData* gd = Start();
  std::string player = Read(File("PlayerData.xml"));
  {
    // While a moment is open, saves return true but leave the files as they were. Success at that
    // point means accepted, not written.
    GameData::SaveMoment moment(gd);
    gd->GetSceneData()->Pickables[0]._isInvalid = true;
    EXPECT_TRUE(gd->SaveCurrentScene());
    {
      // When the inner moment ends it writes nothing: both files still hold their old text below.
      // The outer Close is what brings them to disk.
      GameData::SaveMoment inner(gd);  // joins the outer moment
      EXPECT_TRUE(gd->SavePlayerData("Scene1", "Scene2"));
    }
    EXPECT_TRUE(gd->SaveHintData());
    EXPECT_EQ(Read(File("Scene1_Editable.xml")), scene1);
    EXPECT_EQ(Read(File("PlayerData.xml")), player);
    EXPECT_TRUE(moment.Close());
  }
  EXPECT_NE(Read(File("Scene1_Editable.xml")), scene1);
  EXPECT_NE(Read(File("PlayerData.xml")).find("currentScene=\"Scene2\""), std::string::npos);
  // The commit record exists just for the time a set is being put in place; left behind, it would
  // make the next start-up try to complete the set again.
  EXPECT_FALSE(Files::Exists(File("SaveMoment.commit")));
}

TEST_F(GameDataTest, AFailedSaveKeepsTheOldFilesTellsOnceAndTriesAgain) {
  GameData* gd = Start();
  std::vector<std::string> names = {"Scene1_Editable.xml", "Scene2_Editable.xml", "PlayerData.xml", "HintsData.xml"};
  // Reads the four files in a fixed order, so comparing two snapshots shows whether anything on
  // disk changed.
  auto snapshot = [&] {
    std::vector<std::string> out;
    for (auto& n : names) out.push_back(Read(File(n)));
    return out;
  };
  // Three saves in one moment, as one set. The result is that of Close, since the single calls
  // cannot yet know whether the write will work.
  auto doorSave = [&] {
    GameData::SaveMoment moment(gd);
    gd->SaveCurrentScene();
    gd->SavePlayerData("Scene1", "Scene2");
    gd->SaveHintData();
    return moment.Close();
  };
  // Scene2 as the player left it earlier, different from its fixed state.
  gd->GetEditableSceneData("Scene2")->Pickables[0]._isInvalid = true;
  ASSERT_TRUE(gd->SaveScene(*gd->GetEditableSceneData("Scene2")));
  auto before = snapshot();
  // The hints file, the last of the set, finds the disk full.
  Files::SetWriteFaultHook([](const std::string& path) { return path.find("HintsData") != std::string::npos ? ENOSPC : 0; });
  {
    LogCapture log;
    gd->GetSceneData()->Pickables[0]._isInvalid = true;
    EXPECT_FALSE(doorSave());
    EXPECT_TRUE(log.Contains("No space left on device"));
    EXPECT_TRUE(log.Contains("Progress could not be saved"));
  }
  EXPECT_EQ(snapshot(), before);
  EXPECT_TRUE(gd->TakeSaveFailureNotice());
  EXPECT_FALSE(gd->TakeSaveFailureNotice());  // told once
  EXPECT_FALSE(doorSave());
  EXPECT_FALSE(gd->TakeSaveFailureNotice());  // still failing: not told again
  // The reset, every scene and the player and the hints together, fails as a whole too.
  gd->ResetGameData();
  EXPECT_EQ(snapshot(), before);
  EXPECT_FALSE(gd->TakeSaveFailureNotice());
  // The reset leaves no current scene, so one must be chosen before GetSceneData can be used
  // below.
  ASSERT_TRUE(gd->SetCurrentSceneData("Scene1"));

  // An empty function lifts the fault. The flag set next makes Scene1 differ from its fixed state,
  // so the successful save visibly changes a file.
  Files::SetWriteFaultHook({});
  gd->GetSceneData()->Pickables[0]._isInvalid = true;
  EXPECT_TRUE(doorSave());  // the next moment lands
  EXPECT_NE(snapshot(), before);
  EXPECT_NE(Read(File("PlayerData.xml")).find("currentScene=\"Scene2\""), std::string::npos);
  // The reset that failed lands with it: Scene2 is back at its fixed state, not as left before.
  EXPECT_EQ(Read(File("Scene2_Editable.xml")), scene2);
  // Failing again after a success is told again.
  Files::SetWriteFaultHook([](const std::string&) { return EROFS; });
  EXPECT_FALSE(gd->SaveSettingsData());
  EXPECT_TRUE(gd->TakeSaveFailureNotice());
  // The hook is set on the class and not on the store, so leaving it in place would break writes
  // in later tests.
  Files::SetWriteFaultHook({});
}

TEST_F(GameDataTest, StartUpCompletesASaveMomentCutShortAfterItsCommit) {
  GameData* first = Start();
  first->GetPlayerData()._burnManorCounter = 7;
  // A copy, because the store and its record are gone after Stop. No save follows the change to 7,
  // so that value can reach the next run only through the planted temporary file.
  PlayerDataPersister player = first->GetPlayerData();
  Stop(first);
  // A door save cut short after its commit record: the player file is still beside its target.
  Files::WriteAllText(File("PlayerData.xml.tmp-00c0ffee"), XMLDataSerializer::Write(player));
  // The record has a header, one line per file with the temporary name, a tab and the target name,
  // and a closing "end". Start-up must finish the rename it lists, which the counter of 7
  // confirms.
  Files::WriteAllText(File("SaveMoment.commit"), "escape-write-set 1\nPlayerData.xml.tmp-00c0ffee\tPlayerData.xml\nend\n");
  Files::WriteAllText(File("HintsData.xml.tmp-1234abcd"), "<");  // a stray of a set never committed
  GameData* gd = Start();
  EXPECT_EQ(gd->GetPlayerData()._burnManorCounter, 7);
  EXPECT_FALSE(Files::Exists(File("SaveMoment.commit")));
  // Not being listed in the commit record, the stray is deleted. It is not taken for a damaged
  // hints file either, so nothing is set aside.
  EXPECT_FALSE(Files::Exists(File("HintsData.xml.tmp-1234abcd")));
  EXPECT_TRUE(testing_support::AsideCopies(File("HintsData.xml")).empty());
}

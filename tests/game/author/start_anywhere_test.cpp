// Starting play anywhere: the options, a script's first line, the player file written for the
// start, and a headless run of the demo that opens in the asked room with the bar and journal.
#include <gtest/gtest.h>

#include "game/author/start_anywhere.h"
#include "game/flow/gameplay_controller.h"
#include "game/persistence/game_data.h"
#include "platform/core/files.h"
#include "platform/ui/shell.h"
#include "support/test_support.h"

using namespace platform;

namespace {

// Points into the source tree, so these tests depend on names the demo really has, such as Scene4,
// Cellar_Altar, Lamp_Oil and HARP. Player files go to a fresh temporary folder in each test, which
// keeps the demo unchanged.
std::string Demo() { return testing_support::SourceDir() + "/content"; }

TEST(StartOptions, AreTakenOutOfTheArgumentsAndRefusedWhenMalformed) {
  std::vector<std::string> args{"--headless", "--room", "Scene3", "--give", "Lamp_Oil, Candle", "--give", "Rope", "--note", "HARP"};
  author::StartAt start;
  std::string error;
  ASSERT_TRUE(author::TakeStartOptions(args, start, error)) << error;
  // The vector is edited in place: the start options go, each with its value, and the rest stays
  // for whoever parses the command line next.
  EXPECT_EQ(args, std::vector<std::string>{"--headless"});
  EXPECT_EQ(start.room, "Scene3");
  // Repeated --give options add up in the order given, and a list is split at its commas with the
  // space after a comma dropped.
  EXPECT_EQ(start.items, (std::vector<std::string>{"Lamp_Oil", "Candle", "Rope"}));
  EXPECT_EQ(start.notes, std::vector<std::string>{"HARP"});

  struct Case {
    std::vector<std::string> args;
    // Compared with the whole message, so a change of wording in the parser has to be made here
    // too.
    const char* error;
  } cases[] = {
      {{"--room"}, "--room needs a value"},
      {{"--room", "--headless"}, "--room needs a value"},
      {{"--give", "Rope"}, "--give and --note need --room (the room to start in)"},
      {{"--room", "Scene1", "--room", "Scene2"}, "--room given twice ('Scene1' and 'Scene2')"},
  };
  for (auto& c : cases) {
    // Fresh for each case, so a room or message left by one refusal cannot pass for the result of
    // the next.
    author::StartAt s;
    std::string e;
    EXPECT_FALSE(author::TakeStartOptions(c.args, s, e)) << c.error;
    EXPECT_EQ(e, c.error);
  }
}

TEST(StartOptions, ComeFromAScriptsFirstLine) {
  testing_support::TempDir dir;
  author::StartAt start;
  std::string error;
  ASSERT_TRUE(author::ReadScriptStart(dir.Write("a.script", "#! start --room Scene4 --give Candle\ntap Cellar_Altar\n"), start, error));
  EXPECT_EQ(start.room, "Scene4");
  EXPECT_EQ(start.items, std::vector<std::string>{"Candle"});

  author::StartAt none;
  // A script with no start line is not an error: the call succeeds and leaves the start empty, so
  // callers must ask empty() before using the room.
  ASSERT_TRUE(author::ReadScriptStart(dir.Write("b.script", "# a comment\n#! start --room Scene4\n"), none, error));
  EXPECT_TRUE(none.empty()) << "only the first line counts";

  author::StartAt bad;
  EXPECT_FALSE(author::ReadScriptStart(dir.Write("c.script", "#! start --room Scene4 --frames 3\n"), bad, error));
  EXPECT_EQ(error, dir.File("c.script") + ":1: unexpected '--frames' (the first line may say: #! start --room SCENE --give ITEM,ITEM --note NAME)");
  author::StartAt bad2;
  EXPECT_FALSE(author::ReadScriptStart(dir.Write("d.script", "#! start --give Candle\n"), bad2, error));
}

TEST(PrepareStart, RefusesUnknownNamesWithTheNearestOne) {
  testing_support::TempDir data;
  struct Case {
    author::StartAt start;
    // Only the beginning of the message, so the list of rooms after "Scene1, " can grow with the
    // demo.
    std::string error;
  } cases[] = {
      {{"Scene33", {}, {}}, "no room 'Scene33' (no XmlData/Scene33.xml); the rooms are Scene1, "},
      {{"Hall", {}, {}}, "no room 'Hall'"},
      {{"Scene3", {"Lamp_Oyl"}, {}}, "no item 'Lamp_Oyl' is picked up anywhere in " + Demo() + "; did you mean 'Lamp_Oil'?"},
      {{"Scene3", {}, {"HRAP"}}, "no note or diary page 'HRAP'"},
      {{"Scene3", {}, {"DIARY_l"}}, "no note or diary page 'DIARY_l'; did you mean 'DIARY_1'?"},
  };
  for (auto& c : cases) {
    std::string e = author::PrepareStart(c.start, Demo(), data.path());
    EXPECT_EQ(e.substr(0, c.error.size()), c.error) << e;
  }
  // All the cases above share this folder, so one look at the end covers each refusal.
  EXPECT_FALSE(Files::Exists(data.File("PlayerData.xml"))) << "a refused start writes nothing";
}

TEST(PrepareStart, KeepsWhatAnAuthorsOwnFolderHolds) {
  testing_support::TempDir data;
  ASSERT_EQ(author::PrepareStart({"Scene1", {"Key_Brass"}, {"HARP"}}, Demo(), data.path()), "");
  // The second start uses the same folder on purpose: it has to add Candle and DIARY_1 to what the
  // first one wrote and skip the key already held.
  ASSERT_EQ(author::PrepareStart({"Scene4", {"Candle", "Key_Brass"}, {"DIARY_1"}}, Demo(), data.path()), "");
  auto read = XMLDataSerializer::Read(Files::ReadAllText(data.File("PlayerData.xml")).value_or(""));
  auto* p = dynamic_cast<PlayerDataPersister*>(read.record.get());
  ASSERT_NE(p, nullptr) << read.error;
  EXPECT_EQ(std::string(p->_currentScene), "Scene4");
  // The room of the first start, still known after the second one.
  EXPECT_EQ(std::string(p->_previousScene), "Scene1");
  EXPECT_TRUE(p->_hasPlayedIntro);
  ASSERT_EQ(p->_inventories.size(), 2u) << "an item already held is not given twice";
  EXPECT_EQ(std::string(p->_inventories[0]._collectibleName), "Key_Brass");
  EXPECT_EQ(std::string(p->_inventories[1]._collectibleName), "Candle");
  // Stored as the number of the enum value. The note comes from the first start, as the second
  // asks only for a diary page.
  EXPECT_EQ(p->_notes, std::vector<uint32_t>{static_cast<uint32_t>(EntryName::HARP)});
  EXPECT_EQ(p->_diaries, std::vector<uint32_t>{static_cast<uint32_t>(DiaryName::DIARY_1)});
  EXPECT_TRUE(p->_openedScenes.empty()) << "the rooms' own map units record them once shown";
}

// The game opens the room itself, past the intro, with the bar and the journal as asked.
TEST(StartAnywhere, TheGameOpensInTheRoomWithTheBarAndJournal) {
  testing_support::TempDir data;
  ASSERT_EQ(author::PrepareStart({"Scene4", {"Lamp_Oil", "Candle"}, {"HARP"}}, Demo(), data.path()), "");
  ShellOptions o;
  o.content = Demo();
  o.dataDir = data.path();
  o.scene = "Gameplay";
  o.headless = true;
  // No script is given to end the run, so the frame count bounds it.
  o.frames = 60;
  GameShell shell(o);
  ASSERT_EQ(shell.Run(), shell_exit::Ok) << shell.error();
  auto* ctl = GameplaySubsceneController::Instance;
  ASSERT_NE(ctl, nullptr);
  EXPECT_EQ(ctl->curScene, "Scene4");
  auto& player = GameData::Instance->GetPlayerData();
  ASSERT_EQ(player._inventories.size(), 2u);
  EXPECT_EQ(std::string(player._inventories[1]._collectibleName), "Candle");
  EXPECT_NE(ctl->FindLiveContainer("Cellar_Altar"), nullptr) << "the cellar's containers are shown";
  // PrepareStart leaves this list empty, so the single entry was added during the run.
  EXPECT_EQ(player._openedScenes, std::vector<std::string>{"Scene4"}) << "on the map once, by its own map unit";
}

}  // namespace

/*
 * Runs the records tool inside the test process and judges it by its exit status and printed text.
 * The tests write small files into a temporary folder or use fixed scenes, pass a command line to
 * the tool and search the captured output. The expected statuses tell three outcomes apart: 0 for
 * success, 1 when the input fails, and 2 when the command line itself cannot be used.
 */
#include "game/persistence/records_tool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "game/persistence/game_data.h"
#include "platform/core/files.h"
#include "support/test_support.h"

namespace {

struct ToolRun {
  int status;
  std::string out, err;
};

// Gives each run its own streams, so a test can call the tool several times and see just that
// run's output, with normal and error text kept apart.
ToolRun Tool(std::vector<std::string> args) {
  std::ostringstream out, err;
  int status = RunRecordsTool(args, out, err);
  return {status, out.str(), err.str()};
}

// Scene files of the tool's own, so the demo's scenes can change without breaking these tests.
std::string Fixed(const std::string& scene) {
  return testing_support::SourceDir() + "/tests/game/persistence/fixtures/" + scene + ".xml";
}

}  // namespace

TEST(RecordsTool, CheckNamesTheRecordOrTheFault) {
  testing_support::TempDir dir;
  std::string scene = platform::Files::ReadAllText(Fixed("Scene1")).value();
  // Replaces every occurrence, so the opening and closing root tags change together. The search
  // goes on after the inserted text; otherwise a replacement that contains the searched text would
  // loop forever. If nothing matches, the scene comes back unchanged and its case fails for lack
  // of the expected message.
  auto edit = [&](const std::string& from, const std::string& to) {
    std::string s = scene;
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
    return s;
  };
  struct Case {
    std::string name, text, expected;
  } cases[] = {
      {"truncated.xml", scene.substr(0, scene.size() / 3), "truncated.xml: error: line "},
      {"type.xml", edit("\"PickableXmlData", "\"PickXmlData"), "attribute 'xsi:type': 'PickXmlData' is not a known kind"},
      {"root.xml", edit("AbstractDataPersister", "Persister"), "root element is 'Persister'"},
      {"enum.xml", edit("containerType=\"PICKABLE\"", "containerType=\"PICKUP\""),
       "element 'AbstractDataPersister/Pickables/Pickable[0]', attribute 'containerType': 'PICKUP' is not a member"},
      {"number.xml", edit("width=\"96\"", "width=\"9,6\""), "attribute 'width': '9,6' is not a number"},
      {"empty.xml", "", "empty.xml: error: the file is empty"},
  };
  std::vector<std::string> args{"check"};
  for (auto& c : cases) args.push_back(dir.Write(c.name, c.text));
  std::string big = dir.Write("big.xml", "<");
  // Grows the one-byte file to 100 MB (100 << 20 bytes) without writing that much from here. The
  // message expected below is about size and not about the broken XML, so the size has to be
  // tested before parsing.
  std::filesystem::resize_file(big, 100u << 20);
  args.push_back(big);
  args.push_back(Fixed("Scene1"));
  ToolRun r = Tool(args);
  // One bad file is enough for status 1, yet the good scene at the end must still be reported.
  EXPECT_EQ(r.status, 1);
  for (auto& c : cases) EXPECT_NE(r.out.find(c.expected), std::string::npos) << c.name << "\n" << r.out;
  EXPECT_NE(r.out.find("big.xml: error: the file is 100 MB, larger than the 32 MB"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Scene1.xml: SceneDataPersister (scene 'Scene1', 4 containers)"), std::string::npos) << r.out;
  // One line per file.
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), static_cast<long>(args.size() - 1));

  // Good files pass; unknown names are warnings, not faults.
  std::string typo = dir.Write("typo.xml", edit("hasPicked=", "hasPickd="));
  ToolRun ok = Tool({"check", Fixed("Scene1"), Fixed("Scene2"), typo});
  EXPECT_EQ(ok.status, 0) << ok.out;
  // Composite[1] is the container's second composite, as the indices count from 0.
  EXPECT_NE(ok.out.find("typo.xml: warning: element 'AbstractDataPersister/Pickables/Pickable[0]/Composites/Composite[1]': unknown attribute 'hasPickd'"),
            std::string::npos)
      << ok.out;
}

TEST(RecordsTool, RoundtripRewritesAndDumpSummarises) {
  testing_support::TempDir dir;
  // The attributes and lists are out of the written order, and diaries and openedScenes are left
  // out, so the tool has to bring the text into the written form and cannot just copy it.
  std::string in = dir.Write("in.xml",
                             "<AbstractDataPersister xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                             "burnManorCounter=\"3\" xsi:type=\"PlayerDataPersister\" currentScene=\"Scene2\">"
                             "<notes><note>1</note><note>99</note></notes><inventories>"
                             "<inventory collectibleName=\"Key\" spriteName=\"Key\"/></inventories></AbstractDataPersister>");
  std::string out = dir.File("out.xml");
  EXPECT_EQ(Tool({"roundtrip", in, out}).status, 0);
  std::string written = platform::Files::ReadAllText(out).value_or("");
  auto r = XMLDataSerializer::Read(written);
  ASSERT_TRUE(r) << r.error;
  // Reading the output and writing it once more must change nothing.
  EXPECT_EQ(XMLDataSerializer::Write(static_cast<AbstractDataPersister&>(*r.record)), written);
  EXPECT_NE(written.find("currentScene=\"Scene2\" burnManorCounter=\"3\""), std::string::npos) << written;

  ToolRun d = Tool({"dump", out});
  EXPECT_EQ(d.status, 0);
  // Note 1 is printed by name as HARP, while 99 has no name and appears as #99 instead of stopping
  // the dump. The diary list, absent from the input, counts as empty.
  for (const char* line : {"record: PlayerDataPersister", "current scene: Scene2", "burn manor counter: 3",
                           "inventory (1): Key", "notes (2): HARP #99", "diary pages (0):"})
    EXPECT_NE(d.out.find(line), std::string::npos) << line << "\n" << d.out;

  ToolRun s = Tool({"dump", Fixed("Scene1")});
  // After a container's name and prefab come its composites, each as class@componentIndex.
  EXPECT_NE(s.out.find("Pickables: 1 (0 invalid)\n  Hall_Key_Brass (PickableContainer): DrawableXmlData@1 PickableXmlData@2"),
            std::string::npos)
      << s.out;

  HintsPersister h;
  h.Reset();
  h.UpdateHint("HintPuzzleLamp");
  std::string hints = dir.Write("hints.xml", XMLDataSerializer::Write(h));
  EXPECT_NE(Tool({"dump", hints}).out.find("hints solved: 1 of 55\n  HintPuzzleLamp"), std::string::npos);

  // An input that cannot be read gives status 1. No command, no files or an unknown command is
  // misuse and gives 2.
  EXPECT_EQ(Tool({"roundtrip", dir.File("missing.xml"), out}).status, 1);
  EXPECT_EQ(Tool({}).status, 2);
  EXPECT_EQ(Tool({"check"}).status, 2);
  EXPECT_EQ(Tool({"frobnicate", in}).status, 2);
}

TEST(RecordsTool, CheckWithContentReportsAPlayerInNoScene) {
  testing_support::TempDir dir;
  std::string content = testing_support::SourceDir() + "/content";
  // Writes a player save in which just the two scene names vary, so the differences in the reports
  // below come from those.
  auto player = [&](const std::string& name, const std::string& previous, const std::string& current) {
    PlayerDataPersister p;
    p.Reset();
    p._previousScene = previous;
    p._currentScene = current;
    return dir.Write(name, XMLDataSerializer::Write(p));
  };
  std::string good = player("good.xml", "Scene1", "Scene3");
  std::string lost = player("lost.xml", "Scene3", "Scene99");
  std::string gone = player("gone.xml", "", "Attic");
  ToolRun r = Tool({"check", "--content", content, good, lost, gone, Fixed("Scene1")});
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("good.xml: PlayerDataPersister\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("good.xml: error"), std::string::npos) << r.out;
  // The start scene in the message is the save's previous scene, Scene3 here. gone.xml has an
  // empty previous scene, and its message names Scene1.
  EXPECT_NE(r.out.find("lost.xml: error: currentScene 'Scene99' names no scene of " + content + " (the game starts in 'Scene3')"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("gone.xml: error: currentScene 'Attic' names no scene of " + content + " (the game starts in 'Scene1')"),
            std::string::npos)
      << r.out;
  // Without the content folder the same file is well formed, and passes.
  EXPECT_EQ(Tool({"check", lost}).status, 0);
  // A content folder that does not exist fails even the good save with status 1, while --content
  // with no file after it is a usage error, status 2.
  EXPECT_EQ(Tool({"check", "--content", dir.File("nowhere"), good}).status, 1);
  EXPECT_EQ(Tool({"check", "--content", content}).status, 2);
}

// An options file the game would set aside is a fault here too; a good one is summarised.
TEST(RecordsTool, OptionsFilesAreCheckedForValuesTheGameDoesNotKnow) {
  testing_support::TempDir dir;
  OptionsData o;
  o.Reset();
  o._textSize = TextSize::LARGE;
  o._soundSubtitles = true;
  std::string good = dir.Write("OptionsData.xml", XMLDataSerializer::Write(o));
  // The cast makes a value that has no enum name. The expected message still shows 7, so the
  // number gets through writing and reading, and its range is judged after that.
  o._textSize = static_cast<TextSize>(7);
  std::string bad = dir.Write("Bad.xml", XMLDataSerializer::Write(o));
  ToolRun r = Tool({"check", good, bad});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("Bad.xml: error: text size 7 is not one of SMALL, NORMAL, LARGE"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("OptionsData.xml: error"), std::string::npos) << r.out;
  ToolRun dump = Tool({"dump", good});
  EXPECT_EQ(dump.status, 0);
  EXPECT_NE(dump.out.find("text size: LARGE\nreduced motion: off\nsound subtitles: on"), std::string::npos) << dump.out;
}

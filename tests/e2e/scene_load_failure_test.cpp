// A platform scene that cannot be loaded (broken content): the player reads a short message on
// the scene still on show and gets the way back to the title, the log names the scene and the
// cause, and the run ends with a fault only when not even the title can be loaded.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/flow/gameplay_controller.h"
#include "game/menu/main_menu.h"
#include "platform/core/engine.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/ui/graphics.h"
#include "platform/ui/shell.h"
#include "e2e/demo_run.h"
#include "support/test_support.h"

using namespace platform;

namespace {

// The demo's content with one platform scene file broken (the rest shared with the source tree).
std::string ContentWithBrokenScene(const testing_support::TempDir& dir, const std::string& broken) {
  namespace fs = std::filesystem;
  std::string src = testing_support::SourceDir() + "/content";
  std::string root = dir.File("content");
  // Creates the root along with Scenes, so the links made next have a folder to go into.
  fs::create_directories(root + "/Scenes");
  for (const char* shared : {"Resources", "config"})
    if (fs::exists(src + "/" + shared)) fs::create_directory_symlink(src + "/" + shared, root + "/" + shared);
  // The scene files are copied, not linked like the other folders: one of them is overwritten
  // next, and through a link that write would land in the source tree.
  for (auto& e : fs::directory_iterator(src + "/Scenes")) fs::copy_file(e.path(), root + "/Scenes/" + e.path().filename().string());
  // The JSON stops inside its first object, so the file exists but cannot be parsed. EXPECT is
  // used because a gtest ASSERT cannot stand in a function that returns a value.
  EXPECT_TRUE(Files::WriteAllText(root + "/Scenes/" + broken + ".json", "{ \"name\": \"" + broken + "\", \"objects\": [ {"));
  return root;
}

// A missing object or Text gives a string naming the path, so a comparison fails with a readable
// message instead of dereferencing null.
std::string TextOf(const std::string& path) {
  GameObject* go = Engine::Get().Find(path);
  auto* t = go ? go->GetComponent<Text>() : nullptr;
  return t ? t->text : "<no text at " + path + ">";
}

// The last three strings are easy to swap: first the scene to break, then the one to start in,
// then the script. "Loading", "MainMenu", "" starts in the menu with Loading broken. The content
// folder must outlive the shell that reads from it.
ShellOptions Broken(const testing_support::TempDir& content, const std::string& data, const std::string& shots,
                    const std::string& broken, const std::string& scene, const std::string& script) {
  ShellOptions o = demo_run::Options(data, shots, script, scene, 5);
  o.content = ContentWithBrokenScene(content, broken);
  // Without a script the test calls Start() and steps the frames itself, so it can look at the
  // state between steps.
  if (script.empty()) o.frames = 0;
  return o;
}

TEST(SceneLoadFailure, PlayIntoABrokenSceneTellsOnTheTitleAndThePlayerStays) {
  testing_support::TempDir content, data, tmpShots;
  std::string shots = demo_run::ShotsDir(tmpShots.path());
  LogCapture log;
  GameShell shell(Broken(content, data.path(), shots, "Loading", "MainMenu", ""));
  ASSERT_EQ(shell.Start(), shell_exit::Ok) << shell.error();
  Engine& engine = shell.engine();
  engine.RunFrames(90);
  // Brings up the title directly, so that its Play button is there to press.
  MainmenuSubsceneController::Instance->ShowSubsceneByName("MainMenu_Title");
  engine.RunFrames(30);
  GameObject* play = engine.Find("Canvas/Menu/Title/Play");
  ASSERT_NE(play, nullptr);
  play->GetComponent<Button>()->Press();
  engine.RunFrames(20);
  // The failed load must leave the old scene active, as the message is drawn on its canvas.
  EXPECT_EQ(engine.activeScene().name, "MainMenu");
  ASSERT_NE(engine.Find("Canvas/Menu/Alert"), nullptr) << "a message, not a dead screen";
  EXPECT_EQ(TextOf("Canvas/Menu/Alert/Box/Message"), "This part of the game could not be loaded.");
  EXPECT_EQ(TextOf("Canvas/Menu/Alert/Box/Yes/Label"), "OK");
  EXPECT_TRUE(log.Contains("Scene 'Loading' couldn't be loaded"));
  EXPECT_TRUE(log.Contains("Loading.json")) << "the cause names the file";
  EXPECT_TRUE(shell.Screenshot("load_failed_title"));
  engine.Find("Canvas/Menu/Alert/Box/Yes")->GetComponent<Button>()->Press();
  engine.RunFrames(20);
  EXPECT_EQ(engine.Find("Canvas/Menu/Alert"), nullptr);
  EXPECT_NE(engine.Find("Canvas/Menu/Title/Play"), nullptr) << "back on the title";
  EXPECT_FALSE(engine.quitRequested());
}

TEST(SceneLoadFailure, TheGameSceneBrokenAfterTheIntroComesBackToTheTitleWithTheMessage) {
  testing_support::TempDir content, data, tmpShots;
  GameShell shell(Broken(content, data.path(), demo_run::ShotsDir(tmpShots.path()), "Gameplay", "Loading", ""));
  ASSERT_EQ(shell.Start(), shell_exit::Ok) << shell.error();
  // Nothing is pressed: within these 1020 frames Loading has to move on to Gameplay by itself,
  // fail there and bring up the menu.
  shell.engine().RunFrames(60 * 17);
  EXPECT_EQ(shell.engine().activeScene().name, "MainMenu");
  EXPECT_EQ(TextOf("Canvas/Menu/Alert/Box/Message"), "This part of the game could not be loaded.");
}

// The first shell lives in its own block so that it is gone before the second starts; both are
// reached through the same global instances.
TEST(SceneLoadFailure, InPlayTheWayBackIsOfferedAndWithoutATitleTheRunEndsWithAFault) {
  testing_support::TempDir content, data, tmpShots;
  {
    // The way back from play leads to a broken title: nothing to go on with.
    GameShell shell(Broken(content, data.path(), demo_run::ShotsDir(tmpShots.path()), "MainMenu", "Gameplay", ""));
    // Starting succeeds because only MainMenu is broken, and it isn't read until the player
    // leaves.
    ASSERT_EQ(shell.Start(), shell_exit::Ok) << shell.error();
    shell.engine().RunFrames(60);
    GameplaySubsceneController::Instance->ToMainMenu();
    shell.engine().RunFrames(3);
    EXPECT_TRUE(shell.engine().quitRequested());
    // The exit code separates this fault from an ordinary quit.
    EXPECT_EQ(shell.engine().quitExitCode(), 1);
  }
  // Fresh folders: the first content already holds the links and a broken MainMenu, which this
  // half needs intact.
  testing_support::TempDir content2, data2;
  GameShell shell(Broken(content2, data2.path(), demo_run::ShotsDir(tmpShots.path()), "Loading", "Gameplay", ""));
  ASSERT_EQ(shell.Start(), shell_exit::Ok) << shell.error();
  shell.engine().RunFrames(60);
  // Asks the engine for the broken scene straight from play, so the alert hangs under Gameplay's
  // own canvas, not under Menu.
  shell.engine().LoadScene("Loading");
  shell.engine().RunFrames(3);
  ASSERT_NE(shell.engine().Find("Canvas/Alert"), nullptr);
  EXPECT_EQ(TextOf("Canvas/Alert/Box/Message"), "This part of the game could not be loaded.");
  // On the title the button only closes the message; here it also has to load MainMenu, hence the
  // other label.
  EXPECT_EQ(TextOf("Canvas/Alert/Box/Yes/Label"), "Back to the title");
  EXPECT_TRUE(shell.Screenshot("load_failed_play"));
  shell.engine().Find("Canvas/Alert/Box/Yes")->GetComponent<Button>()->Press();
  shell.engine().RunFrames(20);
  EXPECT_EQ(shell.engine().activeScene().name, "MainMenu");
  EXPECT_FALSE(shell.engine().quitRequested());
}

}  // namespace
